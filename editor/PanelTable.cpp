// The panels' rows, checked when this file compiles: one per panel, in the panels' order, none
// left incomplete.
#include "editor/PanelTable.h"

#include <algorithm>

#include <imgui.h>

#include "editor/Panels.h"

namespace Lmf {

namespace {

using L = TilingLines;

// PanelInfo indexes this table by enumerator, so the order of the rows matters. The lambdas
// capture nothing, which lets them convert to plain function pointers in a constexpr table.
constexpr PanelRow kRows[] = {
    {Panel::Hierarchy, "Hierarchy", [](EditorState& state, const PanelFrame& frame) { DrawHierarchy(state, frame.scene); },
     {{&L::displayLeft, &L::toolbarBottom, &L::hierarchyRight, &L::bottomRowTop}}},
    {Panel::Scene, "Scene 3D",
     [](EditorState& state, const PanelFrame& frame) {
         // The viewport size is dereferenced here and written by the callee, so the frame must
         // carry a non-null pointer.
         DrawSceneViewport(state, frame.scene, frame.editorCamera, frame.sceneTexture, *frame.viewportSize,
                           frame.playView, frame.sceneState);
     },
     {{&L::hierarchyRight, &L::toolbarBottom, &L::inspectorLeft, &L::bottomRowTop}}},
    {Panel::Inspector, "Inspector",
     [](EditorState& state, const PanelFrame& frame) {
         BeginPanel(Panel::Inspector);
         // The selection can outlive its entity, so the handle is checked before use; otherwise
         // the window stays empty.
         if (!IsNull(state.selectedEntity) && frame.scene.valid(state.selectedEntity))
             DrawInspector(state, frame.scene, state.selectedEntity);
         // Runs whether or not an entity was drawn, since every ImGui::Begin needs its End.
         ImGui::End();
     },
     {{&L::inspectorLeft, &L::toolbarBottom, &L::displayRight, &L::settingsTop}}},
    {Panel::Settings, "Settings",
     [](EditorState& state, const PanelFrame& frame) { DrawSettings(state, frame.environment); },
     {{&L::inspectorLeft, &L::settingsTop, &L::displayRight, &L::displayBottom}}},
    {Panel::AssetBrowser, "Asset Browser",
     [](EditorState& state, const PanelFrame& frame) {
         DrawAssetBrowser(state, frame.sceneState == SceneState::Edit);
     },
     {{&L::displayLeft, &L::bottomRowTop, &L::consoleLeft, &L::displayBottom}}},
    {Panel::Console, "Console", [](EditorState&, const PanelFrame&) { DrawConsole(); },
     {{&L::consoleLeft, &L::bottomRowTop, &L::inspectorLeft, &L::displayBottom}}},
    // Opened from the inspector, and closed by its own close box.
    {Panel::AnimationEditor, "Editeur de modele 3D anime",
     [](EditorState& state, const PanelFrame& frame) {
         if (state.showAnimationEditor)
             DrawAnimationEditor(state, frame.scene, frame.previewTexture);
     },
     {{&L::animationEditorLeft, &L::toolbarBottom, &L::inspectorLeft, &L::bottomRowTop}, true}},
};

// A trailing initializer left out of a row becomes a null pointer, so a tile given only three
// lines fails here on bottom.
constexpr bool Complete(const PanelRow& row)
{
    const Tile& tile = row.place.tile;
    return row.title && row.title[0] != '\0' && row.draw && tile.left && tile.top && tile.right && tile.bottom;
}

constexpr bool RowsAreThePanels()
{
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].panel != static_cast<Panel>(i) || !Complete(kRows[i]))
            return false;
    return true;
}

// With the order check below, this rules out missing, repeated and swapped rows.
static_assert(std::size(kRows) == kPanelCount, "every panel has one row");
static_assert(RowsAreThePanels(), "rows in the panels' order, each with a title, a draw function and a tile");

} // namespace

std::span<const PanelRow> PanelRows() { return kRows; }

// No bounds check: Panel::Count is not a panel and must not be passed.
const PanelRow& PanelInfo(Panel panel) { return kRows[static_cast<std::size_t>(panel)]; }

const char* PanelTitle(Panel panel) { return PanelInfo(panel).title; }

std::optional<Panel> PanelFromTitle(std::string_view title)
{
    // Compares the characters, not the pointers, and needs an exact match including case.
    const auto row = std::find_if(std::begin(kRows), std::end(kRows),
                                  [title](const PanelRow& r) { return title == r.title; });
    return row == std::end(kRows) ? std::nullopt : std::optional<Panel>(row->panel);
}

bool BeginPanel(Panel panel, bool* open)
{
    // Must come before Begin, because the placement applies to the next window begun.
    SetNextPanelPlacement(panel);
    // A false result means the window is collapsed or clipped; ImGui::End is still due. A non-null
    // open adds a close box that sets it to false.
    return ImGui::Begin(PanelTitle(panel), open);
}

} // namespace Lmf
