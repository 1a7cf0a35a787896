#pragma once
// The keys scripts may ask for with "IsKeyDown", by the names scripts use (exact and
// case-sensitive), and the GLFW keys behind them. Header only, so that programs without a
// window can answer scripts the way the application does.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#ifndef GLFW_INCLUDE_NONE
#define GLFW_INCLUDE_NONE // the key codes only; GL comes from libepoxy
#endif
#include <GLFW/glfw3.h>

#include "sim/EngineFunctions.h"

namespace Lmf {

inline constexpr std::array<std::pair<std::string_view, int>, 7> kScriptKeys{{
    {"W", GLFW_KEY_W},
    {"A", GLFW_KEY_A},
    {"S", GLFW_KEY_S},
    {"D", GLFW_KEY_D},
    {"SPACE", GLFW_KEY_SPACE},
    {"E", GLFW_KEY_E},
    {"Q", GLFW_KEY_Q},
}};

constexpr std::optional<int> ScriptKeyCode(std::string_view name)
{
    for (const auto& [keyName, key] : kScriptKeys)
        if (keyName == name)
            return key;
    return std::nullopt;
}

// A query for "IsKeyDown" that asks isHeld(GLFW key) for the listed names only; any other name
// is not held.
template <class IsHeld>
KeyQuery ScriptKeyQuery(IsHeld isHeld)
{
    return [isHeld](std::string_view name) {
        const std::optional<int> key = ScriptKeyCode(name);
        return key && isHeld(*key);
    };
}

} // namespace Lmf
