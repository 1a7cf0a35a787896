/*
 * Each call takes a fresh snapshot of the pads, copying GLFW's buttons through a lookup table and
 * its axes by index, and keeps nothing between calls.
 */
#include "app/GamepadInput.h"

#include <GLFW/glfw3.h>

namespace Lmf {

namespace {

// GLFW's button behind each of kPadButtonNames, in that order.
constexpr std::array<int, kPadButtonNames.size()> kGlfwButtons{
    GLFW_GAMEPAD_BUTTON_A,          GLFW_GAMEPAD_BUTTON_B,           GLFW_GAMEPAD_BUTTON_X,
    GLFW_GAMEPAD_BUTTON_Y,          GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
    GLFW_GAMEPAD_BUTTON_BACK,       GLFW_GAMEPAD_BUTTON_START,       GLFW_GAMEPAD_BUTTON_LEFT_THUMB,
    GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, GLFW_GAMEPAD_BUTTON_DPAD_UP,    GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
    GLFW_GAMEPAD_BUTTON_DPAD_LEFT,  GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,
};

// kPadAxisNames is GLFW's own order; its triggers rest at -1.
constexpr int kFirstTrigger = GLFW_GAMEPAD_AXIS_LEFT_TRIGGER;

} // namespace

PadStates PollGamepads()
{
    PadStates pads{};
    for (int pad = 0; pad < kMaxPads; ++pad) {
        GLFWgamepadstate state;
        // A pad that fails either call is skipped before the uninitialised state is read, and
        // keeps its zeroed entry.
        if (!glfwJoystickIsGamepad(GLFW_JOYSTICK_1 + pad) || !glfwGetGamepadState(GLFW_JOYSTICK_1 + pad, &state))
            continue;
        for (std::size_t button = 0; button < kGlfwButtons.size(); ++button)
            pads[pad].buttons[button] = state.buttons[kGlfwButtons[button]] == GLFW_PRESS;
        // Sticks keep their -1 to 1 range; triggers are mapped to 0 to 1, so -1 gives 0 and 0
        // gives 0.5, and a released trigger reads like that of an absent pad.
        for (int axis = 0; axis < static_cast<int>(kPadAxisNames.size()); ++axis)
            pads[pad].axes[axis] = axis < kFirstTrigger ? state.axes[axis] : (state.axes[axis] + 1.0f) * 0.5f;
    }
    return pads;
}

} // namespace Lmf
