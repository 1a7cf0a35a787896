// The transform gizmo through real mouse drags on the "Scene 3D" image.
#include <bit>
#include <cmath>
#include <cstdint>

#include "EditorUiFixture.h"
#include "editor/EntityFactory.h"

namespace {

using namespace Lmf;

class GizmoUiTest : public LmfTest::EditorUiFixture {
protected:
    void SetUp() override
    {
        EditorUiFixture::SetUp();
        entity = CreateEmptyEntity(scene);
        state.selectedEntity = entity;
    }
    TransformComponent& Transform() { return scene.get<TransformComponent>(entity); }
    // On the translate X arrow, where the gizmo maths puts it on screen.
    ImVec2 XArrow() const
    {
        const auto gizmo = ComputeGizmoGeometry(SceneView(), start);
        const auto point = ProjectToScreen(SceneView(), gizmo->center + gizmo->axes[0] * gizmo->length * 0.7f);
        return ImVec2(point->x, point->y);
    }

    EntityHandle entity = kNullEntity;
    // Mirrored and turned past the angle range a matrix gives back: a translate drag that
    // rewrote them would show.
    const TransformComponent start{{0.5f, 1.5f, 0.0f}, {0.0f, 120.0f, 10.0f}, {-1.0f, 2.0f, 1.0f}};
};

TEST_F(GizmoUiTest, DraggingTheXArrowMovesOnlyThePositionAndOnlyInEditMode)
{
    const struct {
        const char* what;
        SceneState mode;
        bool onArrow;
        bool moves;
    } cases[] = {{"edit mode, on the arrow", SceneState::Edit, true, true},
                 {"edit mode, away from the gizmo", SceneState::Edit, false, false},
                 {"play mode, on the arrow", SceneState::Play, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transform() = start;
        sceneState = c.mode;
        state.gizmoOperation = kGizmoTranslate;
        Frame();
        const ImRect image = Window("Scene 3D")->InnerRect;
        const ImVec2 windowPosition = Window("Scene 3D")->Pos;
        const ImVec2 from = c.onArrow ? XArrow() : ImVec2(image.Min.x + 30.0f, image.Max.y - 30.0f);
        ASSERT_TRUE(image.Contains(from));
        Drag(from, ImVec2(from.x + 60.0f, from.y));

        const TransformComponent& moved = Transform();
        const glm::vec3 offset = moved.position - start.position;
        if (c.moves) {
            EXPECT_GT(glm::length(offset), 0.1f);
            const glm::vec3 localX = glm::normalize(glm::vec3(start.GetModelMatrix()[0]));
            EXPECT_NEAR(glm::length(glm::cross(offset, localX)), 0.0f, 1e-3f); // along the entity's own X
        } else {
            EXPECT_EQ(moved.position, start.position);
        }
        for (int i = 0; i < 3; ++i) { // bit for bit: the drag does not write them at all
            EXPECT_EQ(std::bit_cast<std::uint32_t>(moved.rotation[i]), std::bit_cast<std::uint32_t>(start.rotation[i]));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(moved.scale[i]), std::bit_cast<std::uint32_t>(start.scale[i]));
        }
        EXPECT_EQ(Window("Scene 3D")->Pos.x, windowPosition.x); // the drag did not move the window
        EXPECT_EQ(Window("Scene 3D")->Pos.y, windowPosition.y);
    }
}

// Snapping by the "Snap" option or by Control held during the drag: the entity moves by whole
// translate steps, and the whole drag, over many frames of snapped values, is one undo step.
TEST_F(GizmoUiTest, ASnappedDragMovesInWholeStepsAndIsOneUndoStep)
{
    const struct {
        const char* what;
        bool option;
        bool control;
    } cases[] = {{"\"Snap\" ticked", true, false}, {"Control held", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transform() = start;
        state.gizmoOperation = kGizmoTranslate;
        state.gizmoOptions.snap = c.option;
        state.gizmoOptions.steps.translate = 0.5f;
        Frame();
        const std::size_t steps = state.history.UndoCount();
        const ImVec2 from = XArrow();
        ImGui::GetIO().KeyCtrl = c.control;
        Drag(from, ImVec2(from.x + 90.0f, from.y + 7.0f));
        ImGui::GetIO().KeyCtrl = false;

        const float moved = glm::length(Transform().position - start.position);
        EXPECT_GE(moved, 0.5f);
        EXPECT_NEAR(moved / 0.5f, std::round(moved / 0.5f), 1e-3f) << "moved " << moved;
        EXPECT_EQ(state.history.UndoCount(), steps + 1);
        state.Undo(scene, environment);
        EXPECT_EQ(Transform().position, start.position);
    }
}

} // namespace
