/*
 * Checks a parameter name's characters, then looks it up among Lua's reserved words.
 */
#include "scene/ScriptParamNames.h"

#include <algorithm>
#include <array>

namespace Lmf {

namespace {

constexpr std::array<std::string_view, 22> kReservedWords = {
    "and", "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "goto",  "if",
    "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while",
};

// Explicit ASCII ranges, so the locale has no effect and accented letters fail.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

} // namespace

bool IsScriptParamName(std::string_view name)
{
    // Emptiness is tested first because front() on an empty view is undefined. "end" fails only at
    // the list, while "End" passes.
    return !name.empty() && IsLetter(name.front()) &&
           std::all_of(name.begin(), name.end(), [](char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }) &&
           std::find(kReservedWords.begin(), kReservedWords.end(), name) == kReservedWords.end();
}

} // namespace Lmf
