#pragma once
// The GLFW keys and mouse buttons behind the names scripts use. Header only, so that programs
// without a window can answer scripts the way the application does.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#ifndef GLFW_INCLUDE_NONE
#define GLFW_INCLUDE_NONE // the key codes only; GL comes from libepoxy
#endif
#include <GLFW/glfw3.h>

#include "sim/EngineFunctions.h"
#include "sim/ScriptNames.h"

namespace Lmf {

// The names longer than one character; a letter or digit is the GLFW key of its own character.
inline constexpr std::array<std::pair<std::string_view, int>, 9> kNamedScriptKeys{{
    {"SPACE", GLFW_KEY_SPACE},
    {"UP", GLFW_KEY_UP},
    {"DOWN", GLFW_KEY_DOWN},
    {"LEFT", GLFW_KEY_LEFT},
    {"RIGHT", GLFW_KEY_RIGHT},
    {"ENTER", GLFW_KEY_ENTER},
    {"ESCAPE", GLFW_KEY_ESCAPE},
    {"TAB", GLFW_KEY_TAB},
    {"LEFT_SHIFT", GLFW_KEY_LEFT_SHIFT},
}};

inline constexpr std::array<std::pair<std::string_view, int>, 3> kScriptMouseButtons{{
    {"LEFT", GLFW_MOUSE_BUTTON_LEFT},
    {"RIGHT", GLFW_MOUSE_BUTTON_RIGHT},
    {"MIDDLE", GLFW_MOUSE_BUTTON_MIDDLE},
}};

constexpr std::optional<int> ScriptKeyCode(std::string_view name)
{
    if (!IsScriptKeyName(name))
        return std::nullopt;
    if (name.size() == 1) // GLFW_KEY_A is 'A' and GLFW_KEY_0 is '0'
        return static_cast<int>(name[0]);
    for (const auto& [keyName, key] : kNamedScriptKeys)
        if (keyName == name)
            return key;
    return std::nullopt;
}

constexpr std::optional<int> ScriptMouseButton(std::string_view name)
{
    for (const auto& [buttonName, button] : kScriptMouseButtons)
        if (buttonName == name)
            return button;
    return std::nullopt;
}

// A query that asks isHeld(GLFW key) for the listed names only; any other name is not held.
template <class IsHeld>
KeyQuery ScriptKeyQuery(IsHeld isHeld)
{
    return [isHeld](std::string_view name) {
        const std::optional<int> key = ScriptKeyCode(name);
        return key && isHeld(*key);
    };
}

// The same for mouse button names.
template <class IsHeld>
KeyQuery ScriptMouseQuery(IsHeld isHeld)
{
    return [isHeld](std::string_view name) {
        const std::optional<int> button = ScriptMouseButton(name);
        return button && isHeld(*button);
    };
}

} // namespace Lmf
