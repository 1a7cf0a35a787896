#pragma once
// Where the editor's panels and buttons are in the default tiling of a 1600x900 window (the
// window sits at 0,0 without a window manager), for tests that drive the real program.

#include <imgui.h>

#include "editor/PanelLayout.h"
#include "editor/Panels.h"

namespace LmfTest {

constexpr glm::vec2 kWindowSize{1600.0f, 900.0f};
constexpr float kFontSize = 13.0f; // Dear ImGui's built-in font

// The editor's layout under Dear ImGui's default style and font.
struct EditorLayout {
    ImGuiStyle style;
    float menuBarHeight = kFontSize + 2.0f * style.FramePadding.y;
    float titleBarHeight = menuBarHeight;

    float toolbarHeight = Lmf::kToolbarButtonHeight + 2.0f * style.WindowPadding.y;

    Lmf::PanelRect Tile(Lmf::Panel panel) const
    {
        return Lmf::DefaultPanelRect(panel, kWindowSize, menuBarHeight, toolbarHeight);
    }
    glm::vec2 PlayButtonCentre() const
    {
        const auto toolbar = Lmf::ToolbarRect(kWindowSize, menuBarHeight, toolbarHeight);
        return toolbar.position + glm::vec2(style.WindowPadding.x + 50.0f, style.WindowPadding.y + 15.0f);
    }
    // The "Scene 3D" image: the whole window below its title bar (no inner margin), here less a
    // margin for the window's border and resize grip.
    Lmf::PanelRect SceneImage() const
    {
        constexpr float margin = 16.0f;
        const auto scene = Tile(Lmf::Panel::Scene);
        return {scene.position + glm::vec2(margin, titleBarHeight + margin),
                scene.size - glm::vec2(2.0f * margin, titleBarHeight + 2.0f * margin)};
    }
    glm::vec2 CreateEmptyButton() const
    {
        const auto hierarchy = Tile(Lmf::Panel::Hierarchy);
        return hierarchy.position + glm::vec2(style.WindowPadding.x + 30.0f,
                                              titleBarHeight + style.WindowPadding.y + menuBarHeight / 2.0f);
    }
    // The filter field, one frame high, below the button.
    glm::vec2 HierarchyFilter() const
    {
        return CreateEmptyButton() + glm::vec2(0.0f, menuBarHeight + style.ItemSpacing.y);
    }
    // Rows follow the button, the filter field, a separator and item spacing; each is one line of
    // text high.
    glm::vec2 HierarchyRow(int row) const
    {
        const auto hierarchy = Tile(Lmf::Panel::Hierarchy);
        const float top = hierarchy.position.y + titleBarHeight + style.WindowPadding.y + 2.0f * menuBarHeight +
                          3.0f * style.ItemSpacing.y + 1.0f;
        return {hierarchy.position.x + 60.0f, top + row * (kFontSize + style.ItemSpacing.y) + kFontSize / 2.0f};
    }
    glm::vec2 SceneCentre() const
    {
        const auto image = SceneImage();
        return image.position + image.size * 0.5f;
    }
    // The console's list of lines: the panel below its title bar and the "Clear" button row.
    Lmf::PanelRect ConsoleLines() const
    {
        const auto console = Tile(Lmf::Panel::Console);
        const float top = titleBarHeight + style.WindowPadding.y + menuBarHeight + 2.0f * style.ItemSpacing.y;
        return {console.position + glm::vec2(style.WindowPadding.x, top),
                console.size - glm::vec2(2.0f * style.WindowPadding.x, top + style.WindowPadding.y)};
    }
    // The centre of the console's "Clear" button, the first item under its title bar.
    glm::vec2 ConsoleClearButton() const
    {
        const auto console = Tile(Lmf::Panel::Console);
        return console.position +
               glm::vec2(style.WindowPadding.x + 20.0f, titleBarHeight + style.WindowPadding.y + menuBarHeight / 2.0f);
    }
    // The centre of the asset browser's button at a listing index. Cells are 96-pixel buttons
    // with two lines of caption below, under the line the "<-" button has in every folder.
    glm::vec2 AssetCell(int index) const
    {
        const auto browser = Tile(Lmf::Panel::AssetBrowser);
        const float contentWidth = browser.size.x - 2.0f * style.WindowPadding.x;
        const int columns = Lmf::AssetBrowserColumns(contentWidth);
        const float columnWidth = contentWidth / static_cast<float>(columns);
        const float rowHeight = 96.0f + 2.0f * kFontSize + 2.0f * style.ItemSpacing.y;
        const float top =
            browser.position.y + titleBarHeight + style.WindowPadding.y + menuBarHeight + style.ItemSpacing.y;
        const int row = index / columns;
        const int column = index % columns;
        return {browser.position.x + style.WindowPadding.x + column * columnWidth + 48.0f,
                top + row * rowHeight + 48.0f};
    }
};

} // namespace LmfTest
