#pragma once
// Float drags for values the scene file stores. Text typed into them (Ctrl+click) may read as
// infinity or NaN ("inf", "nan", 1e39); the file cannot hold such a value, so every later save
// would fail. Such an entry leaves the value as it was.

#include <imgui.h>

namespace Lmf {

bool DragFiniteFloat(const char* label, float* value, float speed, float min, float max, const char* format,
                     ImGuiSliderFlags flags = 0);
bool DragFiniteFloat3(const char* label, float* values, float speed, float min, float max, const char* format);

} // namespace Lmf
