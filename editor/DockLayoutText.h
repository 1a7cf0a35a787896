#pragma once
// The docked layout as text lines, as imgui.ini keeps it: one line per tree node in prefix
// order, then the floating, torn-off and hidden panels, each panel named by its title.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/DockTree.h"

namespace Lmf {

// The layout as text lines, and back. Parsing gives a usable layout for any text: what it
// cannot place comes from `fallback`, and `problem` names the first thing it could not read.
// A torn-off window must overlap one of `screens` by kMinDockSize each way (so it can be seen
// and grabbed), or its panel docks back; one larger than that screen is cut to it. A rectangle
// of a line has whole coordinates within X's 16 bits and sides of at least kMinDockSize, or
// the line is unreadable; the writer writes the nearest such rectangle.
std::string SerialiseDockLayout(const DockLayout& layout);
struct ParsedDockLayout {
    DockLayout layout;
    std::optional<std::string> problem;
};
ParsedDockLayout ParseDockLayout(std::string_view text, const DockLayout& fallback,
                                 const std::vector<DockRect>& screens = {});

} // namespace Lmf
