// The docked layout as the text lines of imgui.ini's [Dock][Layout] section, and back
// (editor/DockLayoutText.h).
//
// In this file, in order:
//   WriteNode: a tree node's lines
//   reading words and numbers: Trim, NextWord, Quoted, ParseNumber, the rectangles a line may hold
//     (Readable, MadeReadable), ReadRect
//   Reader: the tree's Node= lines in prefix order, and the panels by title
//   DropEmptyLeaves, RectLine (a rectangle's line), ScreenOf
//   SerialiseDockLayout, ParseDockLayout (what cannot be read comes from the fallback)
#include "editor/DockLayoutText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Lmf {

namespace {

void WriteNode(const DockNode& node, std::string& out)
{
    char line[64];
    if (!node.IsLeaf()) {
        std::snprintf(line, sizeof line, "Node=Split %c %.6f\n", node.axis == DockAxis::X ? 'X' : 'Y',
                      static_cast<double>(node.ratio));
        out += line;
        WriteNode(node.children[0], out);
        WriteNode(node.children[1], out);
        return;
    }
    out += "Node=Leaf " + std::to_string(node.active) + " ";
    for (std::size_t i = 0; i < node.tabs.size(); ++i)
        out += (i ? "|" : "") + std::string(PanelTitle(node.tabs[i]));
    out += "\n";
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The next blank-separated word, taken off the front of text.
std::string_view NextWord(std::string_view& text)
{
    text = Trim(text);
    const std::size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    text = Trim(text);
    return word;
}

// A name from the file as it may be shown on one output line: control bytes become '?'.
std::string Quoted(std::string_view name)
{
    std::string out = "\"";
    for (char c : name.substr(0, 64))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    return out + "\"";
}

template <typename T> std::optional<T> ParseNumber(std::string_view word)
{
    T value{};
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// A window's coordinates and sizes stay within X's 16 bits, far from where converting them to
// int is undefined; each side at least kMinDockSize, so it can be seen and grabbed.
constexpr float kMaxWindowCoordinate = 32767.0f;

bool Readable(const DockRect& rect)
{
    const auto within = [](float v, float low) { return v >= low && v <= kMaxWindowCoordinate; };
    return within(rect.position.x, -kMaxWindowCoordinate) && within(rect.position.y, -kMaxWindowCoordinate) &&
           within(rect.size.x, kMinDockSize) && within(rect.size.y, kMinDockSize);
}

// The nearest rectangle Readable takes, in whole pixels as the line has them.
DockRect MadeReadable(const DockRect& rect)
{
    const glm::vec2 max(kMaxWindowCoordinate);
    return {glm::clamp(glm::round(rect.position), -max, max), glm::clamp(glm::round(rect.size), glm::vec2(kMinDockSize), max)};
}

// Four numbers, x y width height, taken off the front of line; nullopt when they do not read
// or are not Readable.
std::optional<DockRect> ReadRect(std::string_view& line)
{
    float numbers[4];
    for (float& n : numbers) {
        const auto value = ParseNumber<float>(NextWord(line));
        if (!value || !std::isfinite(*value))
            return std::nullopt;
        n = *value;
    }
    const DockRect rect{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}};
    return Readable(rect) ? std::optional<DockRect>(rect) : std::nullopt;
}

struct Reader {
    std::vector<std::string_view> nodes; // the values of the Node= lines, in order
    std::size_t next = 0;
    std::vector<Panel> seen;
    std::optional<std::string> problem;

    void Note(std::string text)
    {
        if (!problem)
            problem = std::move(text);
    }

    bool Placed(Panel panel) const { return std::find(seen.begin(), seen.end(), panel) != seen.end(); }

    // Panels the reader has not placed yet, by title; unknown and repeated ones are noted and left out.
    std::optional<Panel> TakePanel(std::string_view title)
    {
        const auto panel = PanelFromTitle(title);
        if (!panel) {
            Note("unknown panel " + Quoted(title));
            return std::nullopt;
        }
        if (Placed(*panel)) {
            Note("panel " + Quoted(title) + " placed twice");
            return std::nullopt;
        }
        seen.push_back(*panel);
        return panel;
    }

    // A node in prefix order; nullopt when the tree's shape cannot be read.
    std::optional<DockNode> ReadNode(int depth)
    {
        if (next >= nodes.size() || depth > 64)
            return std::nullopt;
        std::string_view line = nodes[next++];
        const std::string_view kind = NextWord(line);
        if (kind == "Split") {
            const std::string_view axisWord = NextWord(line);
            const auto ratio = ParseNumber<float>(NextWord(line));
            if ((axisWord != "X" && axisWord != "Y") || !ratio || !std::isfinite(*ratio) || *ratio <= 0.0f ||
                *ratio >= 1.0f || !line.empty())
                return std::nullopt;
            auto first = ReadNode(depth + 1);
            auto second = first ? ReadNode(depth + 1) : std::nullopt;
            if (!second)
                return std::nullopt;
            DockNode split;
            split.axis = axisWord == "X" ? DockAxis::X : DockAxis::Y;
            split.ratio = *ratio;
            split.children.push_back(std::move(*first));
            split.children.push_back(std::move(*second));
            return split;
        }
        if (kind != "Leaf")
            return std::nullopt;
        const auto active = ParseNumber<int>(NextWord(line));
        if (!active)
            return std::nullopt;
        DockNode leaf;
        while (!line.empty()) {
            const std::size_t bar = std::min(line.find('|'), line.size());
            if (const auto panel = TakePanel(Trim(line.substr(0, bar))))
                leaf.tabs.push_back(*panel);
            line.remove_prefix(std::min(bar + 1, line.size()));
        }
        leaf.active = std::clamp(*active, 0, std::max(0, static_cast<int>(leaf.tabs.size()) - 1));
        return leaf;
    }
};

// Removes the leaves that ended up with no panel, letting their siblings take their place.
void DropEmptyLeaves(DockNode& node)
{
    if (node.IsLeaf())
        return;
    DropEmptyLeaves(node.children[0]);
    DropEmptyLeaves(node.children[1]);
    for (int i = 0; i < 2; ++i) {
        const DockNode& child = node.children[i];
        if (child.IsLeaf() && child.tabs.empty()) {
            DockNode sibling = std::move(node.children[1 - i]);
            node = std::move(sibling);
            return;
        }
    }
}

// "key=x y width height ", as ReadRect reads it: never what it refuses.
std::string RectLine(const char* key, const DockRect& shown)
{
    const DockRect rect = MadeReadable(shown);
    char line[256];
    std::snprintf(line, sizeof line, "%s=%.0f %.0f %.0f %.0f ", key, static_cast<double>(rect.position.x),
                  static_cast<double>(rect.position.y), static_cast<double>(rect.size.x),
                  static_cast<double>(rect.size.y));
    return line;
}

glm::vec2 Overlap(const DockRect& a, const DockRect& b) { return glm::min(a.Max(), b.Max()) - glm::max(a.position, b.position); }

// The first screen the window overlaps by kMinDockSize each way (so it can be seen and grabbed).
const DockRect* ScreenOf(const DockRect& rect, const std::vector<DockRect>& screens)
{
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](const DockRect& s) {
        return glm::all(glm::greaterThanEqual(Overlap(rect, s), glm::vec2(kMinDockSize)));
    });
    return screen == screens.end() ? nullptr : &*screen;
}

} // namespace

std::string SerialiseDockLayout(const DockLayout& layout)
{
    std::string out;
    WriteNode(layout.root, out);
    for (const FloatingPanel& f : layout.floating)
        out += RectLine("Floating", f.rect) + PanelTitle(f.panel) + "\n";
    for (const TornOffPanel& t : layout.tornOff) {
        out += RectLine("TornOff", t.rect) + PanelTitle(t.panel);
        if (t.origin)
            out += "|" + std::string(PanelTitle(*t.origin));
        out += "\n";
    }
    for (Panel panel : layout.hidden)
        out += "Hidden=" + std::string(PanelTitle(panel)) + "\n";
    return out;
}

ParsedDockLayout ParseDockLayout(std::string_view text, const DockLayout& fallback,
                                 const std::vector<DockRect>& screens)
{
    Reader reader;
    std::vector<std::string_view> floatingLines, tornOffLines, hiddenLines;
    for (int number = 1; !text.empty(); ++number) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : line.substr(equals + 1);
        if (key == "Node")
            reader.nodes.push_back(value);
        else if (key == "Floating")
            floatingLines.push_back(value);
        else if (key == "TornOff")
            tornOffLines.push_back(value);
        else if (key == "Hidden")
            hiddenLines.push_back(value);
        else
            reader.Note("unreadable line " + std::to_string(number));
    }

    ParsedDockLayout result;
    auto root = reader.ReadNode(0);
    if (root && reader.next == reader.nodes.size()) {
        DropEmptyLeaves(*root);
        result.layout.root = std::move(*root);
    } else {
        reader.Note(reader.nodes.empty() ? "no dock tree" : "unreadable dock tree");
        reader.seen.clear();
        result.layout.root = DockNode{}; // every panel goes to its default place below
    }

    for (std::string_view line : floatingLines) {
        const auto rect = ReadRect(line);
        if (!rect) {
            reader.Note("unreadable floating panel");
            continue;
        }
        if (const auto panel = reader.TakePanel(line))
            result.layout.floating.push_back({*panel, *rect});
    }
    for (std::string_view line : tornOffLines) {
        const auto rect = ReadRect(line);
        if (!rect) {
            reader.Note("unreadable torn-off panel");
            continue;
        }
        const std::size_t bar = std::min(line.find('|'), line.size());
        const auto panel = reader.TakePanel(Trim(line.substr(0, bar)));
        if (!panel)
            continue;
        std::optional<Panel> origin;
        if (bar < line.size()) {
            const std::string_view originTitle = Trim(line.substr(bar + 1));
            origin = PanelFromTitle(originTitle);
            if (!origin || *origin == *panel) {
                reader.Note("unknown panel " + Quoted(originTitle));
                origin.reset();
            }
        }
        result.layout.tornOff.push_back({*panel, *rect, origin});
    }
    for (std::string_view line : hiddenLines) {
        if (const auto panel = PanelFromTitle(line))
            SetPanelHidden(result.layout, *panel, true);
        else
            reader.Note("unknown panel " + Quoted(line));
    }

    if (result.layout.root.IsLeaf() && result.layout.root.tabs.empty()) {
        // Nothing of the tree could be read: the fallback's tree, less the floating panels.
        DockLayout rebuilt = fallback;
        for (const FloatingPanel& f : result.layout.floating)
            RemovePanel(rebuilt, f.panel);
        for (const TornOffPanel& t : result.layout.tornOff)
            RemovePanel(rebuilt, t.panel);
        rebuilt.floating = std::move(result.layout.floating);
        if (!result.layout.hidden.empty())
            rebuilt.hidden = std::move(result.layout.hidden);
        rebuilt.tornOff = std::move(result.layout.tornOff);
        result.layout = std::move(rebuilt);
    } else {
        for (Panel panel : kPanels) {
            if (reader.Placed(panel))
                continue;
            reader.Note("no place for " + Quoted(PanelTitle(panel)));
            PlaceAsInFallback(result.layout, panel, fallback);
        }
    }
    for (const TornOffPanel& t : std::vector<TornOffPanel>(result.layout.tornOff)) {
        if (ScreenOf(t.rect, screens))
            continue;
        reader.Note("torn-off window " + Quoted(PanelTitle(t.panel)) + " is off every screen");
        DockBack(result.layout, t.panel, fallback);
    }
    // A window larger than its screen takes the screen that way: the platform may refuse more.
    for (TornOffPanel& t : result.layout.tornOff) {
        const DockRect screen = *ScreenOf(t.rect, screens);
        for (int a = 0; a < 2; ++a)
            if (t.rect.size[a] > screen.size[a]) {
                t.rect.position[a] = screen.position[a];
                t.rect.size[a] = screen.size[a];
            }
    }
    result.problem = std::move(reader.problem);
    return result;
}

} // namespace Lmf
