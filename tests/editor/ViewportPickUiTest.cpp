// Click to select and the panel keys of "Scene 3D", through real UI frames: what the panel asks
// of the frame loop, and the hierarchy bringing a picked row into view.
#include <GLFW/glfw3.h>

#include "EditorUiFixture.h"
#include "editor/EntityFactory.h"

namespace {

using namespace Lmf;

class ViewportPickUiTest : public LmfTest::EditorUiFixture {
protected:
    ImRect Image() const { return Window("Scene 3D")->InnerRect; }
    // A point of the image well away from where a gizmo at the origin is drawn.
    ImVec2 AwayFromTheGizmo() const { return ImVec2(Image().Min.x + 40.0f, Image().Min.y + 30.0f); }
    // The translate X arrow of the selected entity, where the gizmo maths puts it on screen.
    ImVec2 XArrow()
    {
        const auto gizmo = ComputeGizmoGeometry(SceneView(), scene.get<TransformComponent>(state.selectedEntity));
        const auto point = ProjectToScreen(SceneView(), gizmo->center + gizmo->axes[0] * gizmo->length * 0.7f);
        return ImVec2(point->x, point->y);
    }
    // Presses and releases one key as the GLFW back end reports it (by GLFW key code).
    void PressGlfwKey(int key)
    {
        ImGui::GetIO().KeysDown[key] = true;
        Frame();
        ImGui::GetIO().KeysDown[key] = false;
        Frame();
    }
};

TEST_F(ViewportPickUiTest, APressThatGrabsNoHandleAsksForThePixelUnderIt)
{
    const struct {
        const char* what;
        SceneState mode;
        bool selected;
        bool onArrow; // the press grabs the gizmo and drags it
        bool picks;
    } cases[] = {
        {"nothing selected", SceneState::Edit, false, false, true},
        {"beside the selection's gizmo", SceneState::Edit, true, false, true},
        {"a drag of the gizmo, press to release", SceneState::Edit, true, true, false},
        {"play mode", SceneState::Play, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sceneState = c.mode;
        state.selectedEntity = c.selected ? CreateEmptyEntity(scene) : kNullEntity;
        state.gizmoOperation = kGizmoTranslate;
        state.pickPixel.reset();
        Frame();
        if (c.onArrow) {
            const ImVec2 arrow = XArrow();
            Drag(arrow, ImVec2(arrow.x + 50.0f, arrow.y));
            ASSERT_NE(scene.get<TransformComponent>(state.selectedEntity).position, glm::vec3(0.0f)) << "the drag moved it";
        } else {
            Click(AwayFromTheGizmo());
        }
        Frame();
        if (!c.picks) {
            EXPECT_FALSE(state.pickPixel.has_value());
            continue;
        }
        // The screen pixel 40 from the left and 30 from the top of an image as large as the
        // framebuffer, whose rows count from the bottom.
        ASSERT_TRUE(state.pickPixel.has_value());
        EXPECT_EQ(state.pickPixel->x, 40);
        EXPECT_EQ(state.pickPixel->y, static_cast<int>(viewportSize.y) - 31);
    }
}

TEST_F(ViewportPickUiTest, PanelKeysActOnlyOverTheImageWithTheRightButtonUpAndNoTextField)
{
    const struct {
        const char* what;
        int key;
        std::int32_t before;
        bool overImage;
        bool rightHeld;
        bool typing;
        SceneState mode;
        std::int32_t after;
        bool frames;
    } cases[] = {
        {"W translates", GLFW_KEY_W, kGizmoScale, true, false, false, SceneState::Edit, kGizmoTranslate, false},
        {"E rotates", GLFW_KEY_E, kGizmoTranslate, true, false, false, SceneState::Edit, kGizmoRotate, false},
        {"R scales", GLFW_KEY_R, kGizmoTranslate, true, false, false, SceneState::Edit, kGizmoScale, false},
        {"F frames", GLFW_KEY_F, kGizmoTranslate, true, false, false, SceneState::Edit, kGizmoTranslate, true},
        {"R over another panel", GLFW_KEY_R, kGizmoTranslate, false, false, false, SceneState::Edit, kGizmoTranslate,
         false},
        {"E flies up with the right button", GLFW_KEY_E, kGizmoTranslate, true, true, false, SceneState::Edit,
         kGizmoTranslate, false},
        {"F with the right button", GLFW_KEY_F, kGizmoTranslate, true, true, false, SceneState::Edit, kGizmoTranslate,
         false},
        {"R typed into a text field", GLFW_KEY_R, kGizmoTranslate, true, false, true, SceneState::Edit,
         kGizmoTranslate, false},
        {"F in play mode", GLFW_KEY_F, kGizmoTranslate, true, false, false, SceneState::Play, kGizmoTranslate, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sceneState = c.mode;
        state.gizmoOperation = c.before;
        state.frameSelection = false;
        if (c.typing) { // a tagged entity's "Tag" field, being edited
            const EntityHandle entity = scene.create();
            scene.emplace<TagComponent>(entity, "Typing");
            state.selectedEntity = entity;
            Frame();
            const auto field = FindItem("Inspector", ItemId("Inspector", {"Tag"}));
            ASSERT_TRUE(field);
            Click(*field);
        }
        const ImRect hierarchy = Window("Hierarchy")->InnerRect;
        MoveMouse(c.overImage ? AwayFromTheGizmo() : ImVec2(hierarchy.Min.x + 10.0f, hierarchy.Max.y - 10.0f));
        ImGui::GetIO().MouseDown[1] = c.rightHeld;
        PressGlfwKey(c.key);
        ImGui::GetIO().MouseDown[1] = false;
        EXPECT_EQ(state.gizmoOperation, c.after);
        EXPECT_EQ(state.frameSelection, c.frames);
        if (c.typing) { // end the edit with a click on the hierarchy's empty part
            Click(ImVec2(hierarchy.Min.x + 10.0f, hierarchy.Max.y - 10.0f));
            state.selectedEntity = kNullEntity;
        }
    }
}

TEST_F(ViewportPickUiTest, ARowPickedOutOfSightIsScrolledIntoView)
{
    const EntityHandle oldest = scene.create(); // listed last
    scene.emplace<TagComponent>(oldest, "Oldest");
    for (int i = 0; i < 80; ++i)
        scene.emplace<TagComponent>(scene.create(), "Row");
    Frame();
    ASSERT_EQ(DrawnText("Hierarchy").find("Oldest"), std::string::npos) << "the row starts out of sight";

    state.selectedEntity = oldest;
    state.revealSelection = true;
    Frame();
    Frame();
    EXPECT_FALSE(state.revealSelection);
    EXPECT_NE(DrawnText("Hierarchy").find("Oldest"), std::string::npos);

    // Once shown, the list is the user's to scroll again.
    const float scrolled = Window("Hierarchy")->Scroll.y;
    ImGui::SetScrollY(Window("Hierarchy"), 0.0f);
    Frame();
    Frame();
    EXPECT_EQ(Window("Hierarchy")->Scroll.y, 0.0f);
    EXPECT_GT(scrolled, 0.0f);
}

} // namespace
