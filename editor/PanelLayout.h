#pragma once
// The editor's default tiling, used the first time a panel appears (after that the user's
// placement, kept in imgui.ini, wins): toolbar across the top, hierarchy on the left, the
// scene view in the centre, inspector over settings on the right, asset browser at the bottom
// with the console beside it.

#include <glm/glm.hpp>

namespace Lmf {

inline constexpr float kToolbarButtonHeight = 30.0f; // PLAY/STOP

enum class Panel { Toolbar, Hierarchy, Scene, Inspector, Settings, AssetBrowser, Console };

struct PanelRect {
    glm::vec2 position;
    glm::vec2 size;
};

// Tiles below the main menu bar of the given height; toolbarHeight is the toolbar window's
// full height.
PanelRect DefaultPanelRect(Panel panel, const glm::vec2& display, float menuBarHeight, float toolbarHeight);

// Places the next window at its default tile unless the user has placed it before.
void SetNextPanelPlacement(Panel panel);

} // namespace Lmf
