#pragma once
// What an undo step holds in memory, estimated from what it keeps: the component records with
// their strings and lists, and for a load a whole scene's storage. The history keeps its steps
// within a byte cap by it.

#include <cstddef>

#include "editor/History.h"

namespace Lmf {

// The same for the same step as long as it is not applied. A kept scene is read through views,
// which need it non-const; nothing in the step changes.
std::size_t EstimatedBytes(EditStep& step);

} // namespace Lmf
