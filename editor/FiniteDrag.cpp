#include "editor/FiniteDrag.h"

#include <algorithm>
#include <cmath>

namespace Lmf {

namespace {

// Runs the drag on count floats and puts them back if it left any of them not finite.
template <typename Drag>
bool KeepFinite(float* values, int count, Drag drag)
{
    float before[3];
    std::copy_n(values, count, before);
    const bool changed = drag();
    if (std::all_of(values, values + count, [](float v) { return std::isfinite(v); }))
        return changed;
    std::copy_n(before, count, values);
    return false;
}

} // namespace

bool DragFiniteFloat(const char* label, float* value, float speed, float min, float max, const char* format,
                     ImGuiSliderFlags flags)
{
    return KeepFinite(value, 1, [&] { return ImGui::DragFloat(label, value, speed, min, max, format, flags); });
}

bool DragFiniteFloat3(const char* label, float* values, float speed, float min, float max, const char* format)
{
    return KeepFinite(values, 3, [&] { return ImGui::DragFloat3(label, values, speed, min, max, format); });
}

} // namespace Lmf
