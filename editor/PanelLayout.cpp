/*
 * Divides the display into tiles by fixed shares. Column widths and the bottom row's height are
 * rounded to whole pixels and the neighbours take what is left, so adjoining tiles meet without
 * gap or overlap.
 */
#include "editor/PanelLayout.h"

#include <cmath>

namespace Lmf {

namespace {
constexpr float kLeftShare = 0.16f;
constexpr float kRightShare = 0.22f;
constexpr float kBottomShare = 0.28f;
constexpr float kInspectorShare = 0.55f; // of the right column
constexpr float kConsoleShare = 0.4f;    // of the bottom row
} // namespace

PanelRect DefaultPanelRect(Panel panel, const glm::vec2& display, float menuBarHeight, float toolbarHeight)
{
    // On a 1920 x 1080 display with a 20 pixel menu bar and a 40 pixel toolbar, bodyTop is 60,
    // left 307, right 422, bottom 302, centreWidth 1191 and bodyHeight 718.
    const float bodyTop = menuBarHeight + toolbarHeight;
    const float left = std::round(display.x * kLeftShare);
    const float right = std::round(display.x * kRightShare);
    const float bottom = std::round(display.y * kBottomShare);
    const float centreWidth = display.x - left - right;
    const float bodyHeight = display.y - bodyTop - bottom;
    // The right column runs down to the display's bottom edge, past the bottom row, so the share
    // is taken of 1020 and not 718: 561 for the inspector, 459 for the settings.
    const float inspectorHeight = std::round((display.y - bodyTop) * kInspectorShare);
    const float bottomWidth = left + centreWidth;
    const float assetsWidth = bottomWidth - std::round(bottomWidth * kConsoleShare);
    switch (panel) {
    case Panel::Toolbar:
        return {{0.0f, menuBarHeight}, {display.x, toolbarHeight}};
    case Panel::Hierarchy:
        return {{0.0f, bodyTop}, {left, bodyHeight}};
    case Panel::Scene:
        return {{left, bodyTop}, {centreWidth, bodyHeight}};
    case Panel::AnimationEditor: // the scene view's right half, where it first docks
    {
        const float sceneWidth = std::round(centreWidth * 0.5f);
        return {{left + sceneWidth, bodyTop}, {centreWidth - sceneWidth, bodyHeight}};
    }
    case Panel::AssetBrowser:
        return {{0.0f, display.y - bottom}, {assetsWidth, bottom}};
    case Panel::Console:
        return {{assetsWidth, display.y - bottom}, {bottomWidth - assetsWidth, bottom}};
    case Panel::Inspector:
        return {{display.x - right, bodyTop}, {right, inspectorHeight}};
    case Panel::Settings:
        return {{display.x - right, bodyTop + inspectorHeight}, {right, display.y - bodyTop - inspectorHeight}};
    }
    // Every enumerator returns above; this only serves a value outside the enum.
    return {};
}

} // namespace Lmf
