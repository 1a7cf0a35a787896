#pragma once
// Gamepads as scripts read them, in the standard gamepad layout: the state of each pad arrives
// once a frame through ScriptInput::pads (the application polls its window library; tests set
// it), and the pad layer answers what is down, what went down since the last frame and where
// each axis stands, with a small dead zone around rest.

#include <array>
#include <optional>
#include <string_view>

namespace Lmf {

inline constexpr std::array<std::string_view, 14> kPadButtonNames{
    "A", "B", "X", "Y", "LB", "RB", "BACK", "START", "LEFT_STICK", "RIGHT_STICK",
    "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT",
};
// The sticks from -1 to 1 (up and left negative), the triggers from 0 at rest to 1.
inline constexpr std::array<std::string_view, 6> kPadAxisNames{"LEFT_X", "LEFT_Y", "RIGHT_X", "RIGHT_Y", "LT", "RT"};

inline constexpr int kMaxPads = 4;
// Axis values nearer rest than this read as rest; the rest of the range is stretched to stay 0..1.
inline constexpr float kPadDeadZone = 0.15f;

// One pad's state in a frame; a pad that is not connected is all at rest.
struct PadState {
    std::array<bool, kPadButtonNames.size()> buttons{};
    std::array<float, kPadAxisNames.size()> axes{};
};

// Pads 1 to kMaxPads, at index 0 to kMaxPads - 1.
using PadStates = std::array<PadState, kMaxPads>;

// The place of a name in its table, or none.
std::optional<int> PadButtonIndex(std::string_view name);
std::optional<int> PadAxisIndex(std::string_view name);

class PadLayer {
public:
    // This frame's states; the ones fed before become the last frame's.
    void Feed(const PadStates& pads);

    // pad from 0 to kMaxPads - 1, button and axis places in the name tables.
    bool Down(int pad, int button) const { return now[pad].buttons[button]; }
    bool Pressed(int pad, int button) const { return now[pad].buttons[button] && !before[pad].buttons[button]; }
    float Axis(int pad, int axis) const;

private:
    PadStates now{};
    PadStates before{};
};

} // namespace Lmf
