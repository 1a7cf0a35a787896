#pragma once
// The "Hierarchy" filter: which rows a typed text leaves in the list.

#include <string_view>

namespace Lmf {

// True when tag contains filter, ignoring the case of ASCII letters; an empty filter keeps every tag.
bool TagMatchesFilter(std::string_view tag, std::string_view filter);

} // namespace Lmf
