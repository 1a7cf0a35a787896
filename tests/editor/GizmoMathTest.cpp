// The gizmo's matrix composition and its drags, without a UI.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "editor/GizmoMath.h"
#include "scene/Components.h"

namespace {

using namespace Lmf;

void ExpectNear(const glm::mat4& a, const glm::mat4& b, float tolerance)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], tolerance) << "column " << c << " row " << r;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

TEST(GizmoMath, ComposeMatchesTheDrawnMatrixAndDecomposeRoundTrips)
{
    const struct {
        glm::vec3 rotation;
        bool canonical; // X and Z in (-180, 180], Y in (-90, 90): the angles come back as given
    } cases[] = {{{0, 0, 0}, true},        {{30, 45, 60}, true},      {{-170, 80, 10}, true},
                 {{90, -30, -120}, true},  {{179, -89, 179}, true},   {{10, 90, 0}, false},
                 {{-45, -90, 30}, false},  {{200, 100, -400}, false}, {{0, 180, 0}, false}};
    const glm::vec3 scales[] = {{1, 1, 1}, {2, 0.5f, 3}};
    for (const auto& c : cases) {
        for (const glm::vec3& scale : scales) {
            const glm::vec3 position(1.5f, -2.0f, 7.0f);
            const glm::mat4 m = RecomposeMatrixFromComponents(position, c.rotation, scale);
            ExpectNear(m, TransformComponent{position, c.rotation, scale}.GetModelMatrix(), 1e-6f);
            glm::vec3 p, r, s;
            DecomposeMatrixToComponents(m, p, r, s);
            ExpectNear(RecomposeMatrixFromComponents(p, r, s), m, 1e-4f);
            ExpectNear(p, position, 1e-6f);
            ExpectNear(s, scale, 1e-5f);
            if (c.canonical)
                ExpectNear(r, c.rotation, 2e-3f);
        }
    }
}

class GizmoDragTest : public ::testing::Test {
protected:
    GizmoView view{{glm::lookAt(glm::vec3(0, 2, 10), glm::vec3(0, 2, 9), glm::vec3(0, 1, 0)),
                    glm::perspective(glm::radians(45.0f), 992.0f / 564.0f, 0.1f, 1000.0f)},
                   {256.0f, 84.0f},
                   {992.0f, 564.0f}};
    TransformComponent start{{1.0f, 0.5f, -2.0f}, {20.0f, 30.0f, 10.0f}, {1.0f, 2.0f, 1.0f}};

    glm::mat4 Model() const { return start.GetModelMatrix(); }
    // A point on the handle of an axis, on screen.
    glm::vec2 HandlePoint(std::int32_t operation, int axis) const
    {
        const auto gizmo = ComputeGizmoGeometry(view, Model());
        const glm::vec3 world = operation == kGizmoRotate ? RingPoint(*gizmo, axis, 5)
                                                          : gizmo->center + gizmo->axes[axis] * gizmo->length * 0.7f;
        return *ProjectToScreen(view, world);
    }
    TransformComponent DragAxis(std::int32_t operation, int axis, glm::vec2 by)
    {
        GizmoDrag drag;
        const glm::vec2 from = HandlePoint(operation, axis);
        EXPECT_TRUE(BeginGizmoDrag(drag, view, operation, Model(), from));
        EXPECT_EQ(drag.axis, axis);
        TransformComponent moved;
        DecomposeMatrixToComponents(DragGizmo(drag, view, from + by), moved.position, moved.rotation, moved.scale);
        return moved;
    }
};

TEST_F(GizmoDragTest, TranslateMovesOnlyThePositionAlongTheGrabbedAxis)
{
    const TransformComponent moved = DragAxis(kGizmoTranslate, 0, {40.0f, 0.0f});
    const glm::vec3 offset = moved.position - start.position;
    EXPECT_GT(glm::length(offset), 0.1f);
    const glm::vec3 localX = glm::normalize(glm::vec3(Model()[0]));
    EXPECT_NEAR(glm::length(glm::cross(offset, localX)), 0.0f, 1e-4f); // along the entity's own X
    ExpectNear(moved.rotation, start.rotation, 1e-3f);
    ExpectNear(moved.scale, start.scale, 1e-5f);
}

TEST_F(GizmoDragTest, RotateTurnsOnlyTheOrientation)
{
    const TransformComponent moved = DragAxis(kGizmoRotate, 1, {25.0f, 15.0f});
    ExpectNear(moved.position, start.position, 1e-5f);
    ExpectNear(moved.scale, start.scale, 1e-4f);
    EXPECT_GT(glm::length(moved.rotation - start.rotation), 1.0f);
}

TEST_F(GizmoDragTest, ScaleChangesOnlyTheGrabbedAxisScale)
{
    const TransformComponent moved = DragAxis(kGizmoScale, 1, {0.0f, -30.0f});
    ExpectNear(moved.position, start.position, 1e-5f);
    ExpectNear(moved.rotation, start.rotation, 1e-3f);
    EXPECT_NEAR(moved.scale.x, start.scale.x, 1e-5f);
    EXPECT_NEAR(moved.scale.z, start.scale.z, 1e-5f);
    EXPECT_GT(moved.scale.y, start.scale.y);
}

TEST_F(GizmoDragTest, NothingIsPickedAwayFromTheHandles)
{
    const auto gizmo = ComputeGizmoGeometry(view, Model());
    for (const std::int32_t operation : {kGizmoTranslate, kGizmoRotate, kGizmoScale})
        EXPECT_EQ(PickGizmoAxis(view, *gizmo, operation, {260.0f, 90.0f}), -1);
    GizmoDrag drag;
    EXPECT_FALSE(BeginGizmoDrag(drag, view, kGizmoTranslate, Model(), {260.0f, 90.0f}));
    EXPECT_EQ(drag.axis, -1);
}

} // namespace
