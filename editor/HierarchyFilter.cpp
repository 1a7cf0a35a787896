/*
 * Matches tags by case-blind substring search, so "rat" finds "Crate".
 */
#include "editor/HierarchyFilter.h"

#include <algorithm>
#include <cctype>

namespace Lmf {

bool TagMatchesFilter(std::string_view tag, std::string_view filter)
{
    const auto same = [](char a, char b) {
        // The casts keep tolower defined for bytes above 127.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    // An empty tag needs this too: search would return its end.
    if (filter.empty())
        return true;
    return std::search(tag.begin(), tag.end(), filter.begin(), filter.end(), same) != tag.end();
}

} // namespace Lmf
