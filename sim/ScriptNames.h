#pragma once
// The key and mouse button names scripts may use, exact and case-sensitive. The application
// maps them to its window's keys; the engine only needs to know which names exist.

#include <algorithm>
#include <array>
#include <string_view>

namespace Lmf {

// The seven first names are the ones scripts always had, in their order.
inline constexpr std::array<std::string_view, 45> kScriptKeyNames{
    "W", "A", "S", "D", "SPACE", "E", "Q",
    "B", "C", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "R", "T", "U", "V", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "UP", "DOWN", "LEFT", "RIGHT", "ENTER", "ESCAPE", "TAB", "LEFT_SHIFT",
};

inline constexpr std::array<std::string_view, 3> kScriptMouseButtonNames{"LEFT", "RIGHT", "MIDDLE"};

constexpr bool IsScriptKeyName(std::string_view name)
{
    return std::find(kScriptKeyNames.begin(), kScriptKeyNames.end(), name) != kScriptKeyNames.end();
}

constexpr bool IsScriptMouseButtonName(std::string_view name)
{
    return std::find(kScriptMouseButtonNames.begin(), kScriptMouseButtonNames.end(), name) !=
           kScriptMouseButtonNames.end();
}

} // namespace Lmf
