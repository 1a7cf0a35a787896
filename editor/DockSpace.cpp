#include "editor/DockSpace.h"

#include <algorithm>
#include <cstring>

#include <imgui.h>
#include <imgui_internal.h>

#include "base/ConsoleLog.h"
#include "editor/DockLayoutText.h"
#include "editor/IniSection.h"

namespace Lmf {

namespace {

// The dock space between BeginDockSpace and EndDockSpace, for SetNextPanelPlacement.
DockSpace* currentDock = nullptr;
// The panel between BeginTornOffPanel and EndTornOffPanel, which fills its own window.
std::optional<Panel> currentTornOff;

// The last number is the alpha out of 255: zones are faint so the panels show through, and the
// preview, drawn after them, is stronger.
const ImU32 kDropZoneColour = IM_COL32(90, 150, 250, 60);
const ImU32 kDropZoneBorder = IM_COL32(90, 150, 250, 200);
const ImU32 kPreviewColour = IM_COL32(90, 150, 250, 110);

ImVec2 ToIm(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 ToGlm(ImVec2 v) { return {v.x, v.y}; }

// Follows the current style: with a vertical window padding of 8 the toolbar is 16 taller than its
// buttons.
float ToolbarHeight() { return kToolbarButtonHeight + 2.0f * ImGui::GetStyle().WindowPadding.y; }

// The size belongs to the current UI context, so between BeginTornOffPanel and EndTornOffPanel it
// is that of the panel's own window.
glm::vec2 Display() { return ToGlm(ImGui::GetIO().DisplaySize); }

// Reads the font and style of the current context, so it has to run inside a frame.
DockLayout DefaultLayout() { return DefaultDockLayout(Display(), ImGui::GetFrameHeight(), ToolbarHeight()); }

// Hides a panel's window for this frame: its Begin skips its items and nothing of it is drawn
// or hovered. Begin counts the frames down before it reads them, hence two. A window not made
// yet starts off screen.
void HideNextWindow(Panel panel)
{
    // The count has to be set again in each frame the panel stays hidden, or it runs out and the
    // window reappears.
    if (ImGuiWindow* window = ImGui::FindWindowByName(PanelTitle(panel)))
        window->HiddenFramesCanSkipItems = 2;
    else
        ImGui::SetNextWindowPos(ImVec2(-10000.0f, -10000.0f), ImGuiCond_Always);
}

// Overrides whatever position and size the window had. ServeSplitters relies on this: a docked
// window that differs from its leaf after Begin can only have been resized in this frame.
void PlaceNextWindow(const DockRect& rect)
{
    ImGui::SetNextWindowPos(ToIm(rect.position), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ToIm(rect.size), ImGuiCond_Always);
}

// Keeps a floating window's title bar within the display below the main menu bar, so it can
// always be grabbed.
DockRect OnDisplay(DockRect rect)
{
    const glm::vec2 display = Display();
    const float menuBar = ImGui::GetFrameHeight();
    rect.position.x = std::clamp(rect.position.x, kMinDockSize - rect.size.x, display.x - kMinDockSize);
    rect.position.y = std::clamp(rect.position.y, menuBar, std::max(menuBar, display.y - menuBar));
    return rect;
}

// The mouse while dragging: where it is, or where it last was seen.
glm::vec2 DragMouse(DockSpace& dock)
{
    if (ImGui::IsMousePosValid())
        dock.dragMouse = ToGlm(ImGui::GetIO().MousePos);
    return dock.dragMouse;
}

// ImGui saves the ini file some time after this, through WriteSection. Each change to the layout
// that should last has to be followed by it.
void MarkChanged() { ImGui::MarkIniSettingsDirty(); }

// Draws one tab; true when it was pressed this frame.
bool Tab(Panel panel, bool active)
{
    // The title serves as text and as item ID; a panel appears once in a bar, so the IDs do not
    // clash.
    const char* label = PanelTitle(panel);
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 size(ImGui::CalcTextSize(label).x + 2.0f * style.FramePadding.x, ImGui::GetFrameHeight());
    // The invisible button supplies size, hover and press; the look is drawn by hand over its
    // rectangle.
    ImGui::InvisibleButton(label, size);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImGuiCol colour = active ? ImGuiCol_TabActive : ImGui::IsItemHovered() ? ImGuiCol_TabHovered : ImGuiCol_Tab;
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(min, max, ImGui::GetColorU32(colour), style.TabRounding, ImDrawFlags_RoundCornersTop);
    drawList->AddText(ImVec2(min.x + style.FramePadding.x, min.y + style.FramePadding.y),
                      ImGui::GetColorU32(ImGuiCol_Text), label);
    ImGui::SameLine(0.0f, 1.0f);
    // SameLine adds no item, so this still asks about the button. It is true on the press, not on
    // the release, so the same press can go on to become a drag.
    return ImGui::IsItemActivated();
}

// Puts a window right above another in the display order, below anything in front of that one.
void ShowAbove(ImGuiWindow* window, ImGuiWindow* below)
{
    // ImGui keeps its windows in display order, back to front. Given A, B, strip and below = A,
    // the erase leaves A, B and the insert gives A, strip, B. The position of below is looked up
    // after the erase because the erase shifts it. The window must already be in the list, as it
    // is once its Begin has run.
    ImVector<ImGuiWindow*>& windows = GImGui->Windows;
    windows.erase(windows.begin() + windows.index_from_ptr(windows.find(window)));
    ImGuiWindow** at = windows.find(below);
    windows.insert(at == windows.end() ? windows.end() : at + 1, window);
}

// The tab bar over the active panel's title bar in a leaf with several panels.
void DrawTabBar(DockSpace& dock, const PlacedLeaf& leaf)
{
    // One frame height at the leaf's top is exactly the active panel's title bar, which the strip
    // covers and replaces.
    ImGui::SetNextWindowPos(ToIm(leaf.rect.position), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(leaf.rect.size.x, ImGui::GetFrameHeight()), ImGuiCond_Always);
    // Begin reads these values, so they are pushed before it and popped right after, before any
    // tab is drawn.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::GetColorU32(ImGuiCol_TitleBg));
    // A panel sits in one leaf at most, so the first tab gives each bar a window name of its own.
    // Place never emits a leaf without tabs, so front() is valid.
    const std::string name = std::string("##dock tabs ") + PanelTitle(leaf.tabs.front());
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    for (Panel panel : leaf.tabs) {
        // This frame's panels are already drawn, so the newly chosen one appears in the next. The
        // leaf is a copy, not part of the tree, so the loop is not disturbed by ActivateTab.
        if (Tab(panel, panel == leaf.active)) {
            ActivateTab(dock.layout, panel);
            ImGui::SetWindowFocus(PanelTitle(panel));
            dock.pressed = panel;
            // Measured from the leaf's corner, which is also the panel window's corner: a press at
            // (310, 45) in a leaf at (200, 40) gives (110, 5).
            dock.grabOffset = ToGlm(ImGui::GetIO().MousePos) - leaf.rect.position;
            MarkChanged();
        }
    }
    // Taken before End, after which another window is current.
    ImGuiWindow* strip = ImGui::GetCurrentWindow();
    ImGui::End();
    if (ImGuiWindow* panelWindow = ImGui::FindWindowByName(PanelTitle(leaf.active)))
        ShowAbove(strip, panelWindow);
}

// A press on the title bar of a docked panel alone in its leaf, or of a floating one.
void NotePressedTitle(DockSpace& dock)
{
    // Runs after the tab bars, so a tab pressed in this frame has already filled pressed and is
    // kept.
    const ImGuiContext& g = *GImGui;
    if (dock.pressed || dock.drag || !ImGui::IsMouseClicked(ImGuiMouseButton_Left) || !g.HoveredWindow)
        return;
    // The mouse may be over a child window, whose name is not a panel title; the root window's is.
    // A tab strip's name matches no title, so presses on it are ignored here.
    ImGuiWindow* window = g.HoveredWindow->RootWindow;
    const auto panel = PanelFromTitle(window->Name);
    if (!panel || (window->Flags & ImGuiWindowFlags_NoTitleBar) || !window->TitleBarRect().Contains(g.IO.MousePos))
        return;
    dock.pressed = panel;
    dock.grabOffset = ToGlm(g.IO.MousePos) - ToGlm(window->Pos);
}

// A pressed title or tab that moved far enough becomes a drag: the panel leaves the tree.
void StartDrag(DockSpace& dock)
{
    if (!dock.pressed || dock.drag)
        return;
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left) || IsPanelHidden(dock.layout, *dock.pressed)) {
        dock.pressed.reset();
        return;
    }
    if (!ImGui::IsMouseDragging(ImGuiMouseButton_Left))
        return;
    const Panel panel = *dock.pressed;
    dock.pressed.reset();
    const ImGuiWindow* window = ImGui::FindWindowByName(PanelTitle(panel));
    const glm::vec2 size = window ? ToGlm(window->SizeFull) : glm::vec2(400.0f, 300.0f);
    // The grabbed point stays under the mouse, within the window even when it was a far tab.
    dock.grabOffset = glm::min(dock.grabOffset, size - glm::vec2(kMinDockSize * 0.5f));
    dock.drag = DockSpace::Drag{panel, size, LeafMate(dock.layout, panel)};
    DragMouse(dock);
    RemovePanel(dock.layout, panel);
}

void DrawZone(ImDrawList* drawList, const DockRect& rect, ImU32 fill)
{
    drawList->AddRectFilled(ToIm(rect.position), ToIm(rect.Max()), fill);
    drawList->AddRect(ToIm(rect.position), ToIm(rect.Max()), kDropZoneBorder);
}

// While dragging: the drop zones of the leaf under the mouse and of the dock space's edges,
// the preview of where the panel would land; on release, the drop.
void ServeDrag(DockSpace& dock)
{
    if (!dock.drag)
        return;
    // A mouse that is gone left the main window.
    const bool seen = ImGui::IsMousePosValid();
    const glm::vec2 mouse = DragMouse(dock);
    const auto target = seen ? DropTargetAt(dock.leaves, dock.space, mouse) : std::nullopt;
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        ImDrawList* drawList = ImGui::GetForegroundDrawList();
        constexpr DockZone kZones[] = {DockZone::Left, DockZone::Right, DockZone::Top, DockZone::Bottom,
                                       DockZone::Centre};
        if (!dock.leaves.empty())
            for (int i = 0; i < 4; ++i)
                DrawZone(drawList, ZoneRect(dock.space, kZones[i], true), kDropZoneColour);
        if (target && target->leaf)
            if (const auto leaf = FindPlacedLeaf(dock.leaves, *target->leaf))
                for (DockZone zone : kZones)
                    DrawZone(drawList, ZoneRect(leaf->rect, zone), kDropZoneColour);
        if (target)
            DrawZone(drawList, DropPreview(dock.layout, dock.space, *target), kPreviewColour);
        return;
    }
    const Panel panel = dock.drag->panel;
    const glm::vec2 display = Display();
    const bool outside = !seen || mouse.x < 0.0f || mouse.y < 0.0f || mouse.x >= display.x || mouse.y >= display.y;
    if (dock.platformWindows && outside) {
        TearOffPanel(dock.layout, panel, {dock.windowPosition + mouse - dock.grabOffset, dock.drag->size},
                     dock.drag->origin);
    } else if (!target || !DockPanel(dock.layout, panel, *target)) {
        FloatPanel(dock.layout, panel, OnDisplay({mouse - dock.grabOffset, dock.drag->size}));
        dock.placeOnce.push_back(panel);
    }
    dock.drag.reset();
    MarkChanged();
}

// A docked panel's window resized from one of its edges moves the splitter on that edge.
void ServeSplitters(DockSpace& dock)
{
    // While a panel is dragged the tree has already closed up behind it, so the rectangles of
    // dock.leaves need not match it.
    if (dock.drag)
        return;
    for (const PlacedLeaf& leaf : dock.leaves) {
        const ImGuiWindow* window = ImGui::FindWindowByName(PanelTitle(leaf.active));
        if (!window || !window->Active)
            continue;
        const glm::vec2 min = ToGlm(window->Pos);
        const glm::vec2 max = min + ToGlm(window->SizeFull);
        // Each edge as the window has it after its Begin, against where the leaf put it. A right
        // edge at 340 that was placed at 300 asks MoveLeafEdge for a splitter at 340.
        const struct {
            DockEdge edge;
            float now, was;
        } edges[] = {{DockEdge::Left, min.x, leaf.rect.position.x},
                     {DockEdge::Right, max.x, leaf.rect.Max().x},
                     {DockEdge::Top, min.y, leaf.rect.position.y},
                     {DockEdge::Bottom, max.y, leaf.rect.Max().y}};
        // Differences under a pixel are rounding, not a drag. An edge with no splitter, such as
        // the dock space's border, makes MoveLeafEdge return false, and the next frame puts the
        // window back.
        for (const auto& e : edges)
            if (std::abs(e.now - e.was) >= 1.0f && MoveLeafEdge(dock.layout, dock.space, leaf.active, e.edge, e.now))
                MarkChanged();
    }
}

// Floating windows go where the user moves and sizes them; the layout follows, to be saved.
void FollowFloatingWindows(DockSpace& dock)
{
    // Hidden windows are skipped because HideNextWindow may have parked them off screen, a place
    // that must not be saved.
    for (FloatingPanel& floating : dock.layout.floating) {
        const ImGuiWindow* window = ImGui::FindWindowByName(PanelTitle(floating.panel));
        if (!window || !window->Active || window->Hidden)
            continue;
        const DockRect now{ToGlm(window->Pos), ToGlm(window->SizeFull)};
        if (now != floating.rect) {
            floating.rect = now;
            MarkChanged();
        }
    }
}

// The pointer returned here is the entry ReadSectionLine receives; with null ImGui skips the
// section's lines.
void* OpenSection(ImGuiContext*, ImGuiSettingsHandler* handler, const char* name)
{
    return std::strcmp(name, "Layout") == 0 ? handler->UserData : nullptr;
}

// ImGui hands over lines without their end, which is put back because ParseDockLayout splits on
// it.
void ReadSectionLine(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line)
{
    static_cast<DockSpace*>(entry)->savedText.append(line).append("\n");
}

void WriteSection(ImGuiContext*, ImGuiSettingsHandler* handler, ImGuiTextBuffer* out)
{
    // Until the layout is set up it is still empty, and writing it would replace the saved one.
    const auto& dock = *static_cast<const DockSpace*>(handler->UserData);
    if (dock.ready)
        out->appendf("[Dock][Layout]\n%s\n", SerialiseDockLayout(dock.layout).c_str());
}

} // namespace

void InstallDockSettings(DockSpace& dock)
{
    InstallIniSection({"Dock", OpenSection, ReadSectionLine, WriteSection}, &dock);
}

void BeginDockSpace(DockSpace& dock, bool animationEditorShown)
{
    currentDock = &dock;
    // The first frame sets up the layout, as the display and font sizes are known now. Saved text
    // that is absent or partly unreadable falls back to the default.
    if (!dock.ready) {
        const DockLayout fallback = DefaultLayout();
        dock.layout = fallback;
        if (!dock.savedText.empty()) {
            ParsedDockLayout parsed = ParseDockLayout(dock.savedText, fallback, dock.screens);
            if (parsed.problem)
                PrintLine("Dock layout in imgui.ini: " + *parsed.problem +
                          "; the default layout places what could not be read");
            dock.layout = std::move(parsed.layout);
        }
        // Floating windows take their saved rectangle once and are then the user's to move.
        for (const FloatingPanel& floating : dock.layout.floating)
            dock.placeOnce.push_back(floating.panel);
        dock.ready = true;
    }
    // Comes after the setup, which replaces the hidden list, and before LayOutDock, which reads
    // it.
    SetPanelHidden(dock.layout, Panel::AnimationEditor, !animationEditorShown);
    dock.space = DockSpaceRect(Display(), ImGui::GetFrameHeight(), ToolbarHeight());
    dock.leaves = LayOutDock(dock.layout, dock.space);
}

void EndDockSpace(DockSpace& dock)
{
    // Docked panels stay behind floating ones, however they were focused.
    for (const PlacedLeaf& leaf : dock.leaves)
        if (ImGuiWindow* window = ImGui::FindWindowByName(PanelTitle(leaf.active)))
            ImGui::BringWindowToDisplayBack(window);
    for (const PlacedLeaf& leaf : dock.leaves)
        if (leaf.tabs.size() > 1)
            DrawTabBar(dock, leaf);
    NotePressedTitle(dock);
    StartDrag(dock);
    ServeDrag(dock);
    ServeSplitters(dock);
    FollowFloatingWindows(dock);
    currentDock = nullptr;
}

void DrawWindowMenu(DockSpace& dock, bool& animationEditorShown)
{
    if (!ImGui::BeginMenu("Window"))
        return;
    bool changed = false;
    for (Panel panel : kPanels) {
        const bool shown = panel == Panel::AnimationEditor ? animationEditorShown : !IsPanelHidden(dock.layout, panel);
        if (!ImGui::MenuItem(PanelTitle(panel), nullptr, shown))
            continue;
        if (panel == Panel::AnimationEditor)
            animationEditorShown = !shown;
        SetPanelHidden(dock.layout, panel, shown);
        changed = true;
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Reset Layout")) {
        dock.layout = DefaultLayout();
        SetPanelHidden(dock.layout, Panel::AnimationEditor, !animationEditorShown);
        dock.placeOnce.clear();
        changed = true;
    }
    ImGui::EndMenu();
    if (!changed)
        return;
    // The panels drawn after the menu in this frame take their new places.
    dock.leaves = LayOutDock(dock.layout, dock.space);
    MarkChanged();
}

// Holds until EndTornOffPanel; in between SetNextPanelPlacement checks it before any dock space.
void BeginTornOffPanel(Panel panel) { currentTornOff = panel; }

bool EndTornOffPanel()
{
    currentTornOff.reset();
    const char* label = "dock back";
    const ImGuiStyle& style = ImGui::GetStyle();
    // The same width ImGui gives a button with this label. In a window 800 wide, a button of 70
    // and a frame height of 20 put it at x = 710.
    const float width = ImGui::CalcTextSize(label).x + 2.0f * style.FramePadding.x;
    // Left of where a close box would be, on the panel's title bar.
    ImGui::SetNextWindowPos(ImVec2(Display().x - width - ImGui::GetFrameHeight(), 0.0f), ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##dock back", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar(2);
    const bool pressed = ImGui::Button(label);
    // The panel fills the whole window and comes forward when clicked, so the button is raised
    // again in every frame.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::End();
    return pressed;
}

void DockBackPanel(DockSpace& dock, Panel panel)
{
    // DefaultLayout measures the current context, which is why the main one has to be current.
    DockBack(dock.layout, panel, DefaultLayout());
    MarkChanged();
}

void FollowTornOffWindow(DockSpace& dock, Panel panel, const DockRect& rect)
{
    // A rectangle without area, as a minimised window may report, is ignored, so the last usable
    // size stays saved.
    for (TornOffPanel& tornOff : dock.layout.tornOff)
        if (tornOff.panel == panel && tornOff.rect != rect && rect.size.x > 0.0f && rect.size.y > 0.0f) {
            tornOff.rect = rect;
            MarkChanged();
        }
}

void SetNextToolbarPlacement()
{
    const PanelRect rect = ToolbarRect(Display(), ImGui::GetFrameHeight(), ToolbarHeight());
    PlaceNextWindow({rect.position, rect.size});
}

void SetNextPanelPlacement(Panel panel)
{
    if (currentTornOff == panel) {
        PlaceNextWindow({glm::vec2(0.0f), Display()});
        ImGui::SetNextWindowCollapsed(false, ImGuiCond_Always);
        return;
    }
    if (!currentDock) {
        // Outside a dock space (a panel drawn alone) a panel takes its default tile once.
        const PanelRect rect = DefaultPanelRect(panel, Display(), ImGui::GetFrameHeight(), ToolbarHeight());
        ImGui::SetNextWindowPos(ToIm(rect.position), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ToIm(rect.size), ImGuiCond_FirstUseEver);
        return;
    }
    DockSpace& dock = *currentDock;
    if (dock.drag && dock.drag->panel == panel) {
        PlaceNextWindow({DragMouse(dock) - dock.grabOffset, dock.drag->size});
        ImGui::SetNextWindowBgAlpha(0.7f); // the drop zones show through
        ImGui::SetNextWindowFocus();
        return;
    }
    if (IsPanelHidden(dock.layout, panel)) {
        HideNextWindow(panel);
        return;
    }
    if (const FloatingPanel* floating = FindFloating(dock.layout, panel)) {
        if (std::erase(dock.placeOnce, panel) > 0)
            PlaceNextWindow(OnDisplay(floating->rect));
        return;
    }
    const auto leaf = FindPlacedLeaf(dock.leaves, panel);
    if (!leaf) {
        HideNextWindow(panel);
        return;
    }
    PlaceNextWindow(leaf->rect);
    ImGui::SetNextWindowCollapsed(false, ImGuiCond_Always);
    if (leaf->active != panel)
        HideNextWindow(panel);
}

} // namespace Lmf
