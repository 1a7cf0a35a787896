#pragma once
// Scene text (tags and paths) must be UTF-8: the scene file is JSON, which holds nothing else.
// The panels read UTF-8 too, and a broken sequence there can swallow the characters after it.

#include <cstddef>
#include <string>
#include <string_view>

namespace Lmf {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code points
// past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text for a message: each byte that breaks UTF-8 is shown as \xNN, the rest as it is.
std::string PrintableUtf8(std::string_view text);

// Appends text to out as a panel can show it: each byte that breaks UTF-8 becomes one U+FFFD
// and everything else stays. Stops before a character that would take out past maxBytes;
// returns how many bytes of text went in.
std::size_t AppendShowableUtf8(std::string& out, std::string_view text, std::size_t maxBytes);

} // namespace Lmf
