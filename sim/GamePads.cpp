/*
 * Looks names up by their place in the tables and keeps two frames of pad states, so a press shows
 * as a difference between them.
 */
#include "sim/GamePads.h"

#include <algorithm>
#include <cmath>

namespace Lmf {

namespace {

template <std::size_t N>
std::optional<int> IndexIn(const std::array<std::string_view, N>& names, std::string_view name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<int>(found - names.begin());
}

} // namespace

std::optional<int> PadButtonIndex(std::string_view name) { return IndexIn(kPadButtonNames, name); }
std::optional<int> PadAxisIndex(std::string_view name) { return IndexIn(kPadAxisNames, name); }

void PadLayer::Feed(const PadStates& pads)
{
    // Before now is overwritten, or the last frame would be lost and Pressed could not find a
    // change.
    before = now;
    now = pads;
}

float PadLayer::Axis(int pad, int axis) const
{
    const float value = std::clamp(now[pad].axes[axis], -1.0f, 1.0f);
    const float size = std::abs(value);
    if (!(size > kPadDeadZone)) // NaN from a broken driver reads as rest too
        return 0.0f;
    // 0.575 gives 0.425 / 0.85 = 0.5.
    return std::copysign((size - kPadDeadZone) / (1.0f - kPadDeadZone), value);
}

} // namespace Lmf
