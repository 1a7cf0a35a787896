#pragma once
// The editor's default tiling, which the dock space's default tree reproduces: toolbar across
// the top, hierarchy on the left, the scene view in the centre, inspector over settings on the
// right, asset browser at the bottom with the console beside it.

#include <glm/glm.hpp>

namespace Lmf {

inline constexpr float kToolbarButtonHeight = 30.0f; // PLAY/STOP

enum class Panel { Toolbar, Hierarchy, Scene, Inspector, Settings, AssetBrowser, Console, AnimationEditor };

struct PanelRect {
    glm::vec2 position;
    glm::vec2 size;
};

// Tiles below the main menu bar of the given height; toolbarHeight is the toolbar window's
// full height.
PanelRect DefaultPanelRect(Panel panel, const glm::vec2& display, float menuBarHeight, float toolbarHeight);

// Places the next window where the dock space has its panel (editor/DockSpace.cpp); a panel
// drawn outside a dock space takes its default tile the first time.
void SetNextPanelPlacement(Panel panel);

} // namespace Lmf
