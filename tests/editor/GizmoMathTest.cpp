// The gizmo's matrix composition and its drags, without a UI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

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

// Bit for bit, so that -0 and 0 differ and no rounding passes.
void ExpectBitIdentical(const glm::vec3& a, const glm::vec3& b, const char* what)
{
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0)
        << what << " (" << a.x << ", " << a.y << ", " << a.z << ") was (" << b.x << ", " << b.y << ", " << b.z << ")";
}

glm::mat3 Rotation(const glm::vec3& degrees)
{
    return glm::mat3(RecomposeMatrixFromComponents(glm::vec3(0.0f), degrees, glm::vec3(1.0f)));
}

TEST(GizmoMath, ComposeMatchesTheDrawnMatrixAndDecomposeGivesBackTheStoredFields)
{
    const glm::vec3 rotations[] = {{0, 0, 0},     {30, 45, 60},  {-170, 80, 10},     {90, -30, -120},
                                   {179, -89, 179}, {10, 90, 0}, {-45, -90, 30},     {200, 100, -400},
                                   {0, 180, 0},   {0, 120, 0}};
    const glm::vec3 scales[] = {{1, 1, 1}, {2, 0.5f, 3}, {-1, 1, 1}, {-1, 2, 1}, {0, 1, 1}};
    const glm::vec3 position(1.5f, -2.0f, 7.0f);
    for (const glm::vec3& rotation : rotations) {
        for (const glm::vec3& scale : scales) {
            SCOPED_TRACE("rotation (" + std::to_string(rotation.x) + ", " + std::to_string(rotation.y) + ", " +
                         std::to_string(rotation.z) + ") scale (" + std::to_string(scale.x) + ", " +
                         std::to_string(scale.y) + ", " + std::to_string(scale.z) + ")");
            const glm::mat4 m = RecomposeMatrixFromComponents(position, rotation, scale);
            ExpectNear(m, TransformComponent{position, rotation, scale}.GetModelMatrix(), 1e-6f);

            // Where these fields are stored, they come back as they were: signs, angle ranges and,
            // for a zero scale, the rotation the matrix has lost.
            TransformComponent stored{glm::vec3(0.0f), rotation, scale};
            DecomposeMatrixToComponents(m, stored);
            ExpectNear(stored.position, position, 1e-6f);
            ExpectNear(stored.scale, scale, 1e-5f);
            ExpectNear(stored.rotation, rotation, 2e-3f);

            // From the default fields the matrix still comes back, mirror included, while it
            // holds a rotation at all.
            if (scale.x != 0.0f) {
                TransformComponent fresh;
                DecomposeMatrixToComponents(m, fresh);
                ExpectNear(fresh.GetModelMatrix(), m, 1e-4f);
            }
        }
    }
}

// The "Scene 3D" image of a 992 x 564 panel, as the editor camera sees it.
GizmoView ViewFrom(const glm::vec3& eye, const glm::vec3& target)
{
    return {{glm::lookAt(eye, target, glm::vec3(0, 1, 0)),
             glm::perspective(glm::radians(45.0f), 992.0f / 564.0f, 0.1f, 1000.0f)},
            {256.0f, 84.0f},
            {992.0f, 564.0f}};
}

// The eight compass directions, unit length.
const glm::vec2 kDirections[] = {{1, 0}, {0.7071f, 0.7071f}, {0, 1}, {-0.7071f, 0.7071f},
                                 {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};

class GizmoDragTest : public ::testing::Test {
protected:
    GizmoView view = ViewFrom(glm::vec3(0, 2, 10), glm::vec3(0, 2, 9));
    TransformComponent start{{1.0f, 0.5f, -2.0f}, {20.0f, 30.0f, 10.0f}, {1.0f, 2.0f, 1.0f}};

    GizmoGeometry Gizmo() const { return *ComputeGizmoGeometry(view, start); }
    // A point on the handle of an axis, on screen.
    glm::vec2 HandlePoint(std::int32_t operation, int axis, int ringSegment = 5) const
    {
        const GizmoGeometry gizmo = Gizmo();
        const glm::vec3 world = operation == kGizmoRotate ? RingPoint(gizmo, axis, ringSegment)
                                                          : gizmo.center + gizmo.axes[axis] * gizmo.length * 0.7f;
        return *ProjectToScreen(view, world);
    }
    // A mouse move of the given length along the axis' arrow on screen.
    glm::vec2 AlongArrow(int axis, float pixels) const
    {
        const GizmoGeometry gizmo = Gizmo();
        const glm::vec2 arrow = *ProjectToScreen(view, gizmo.center + gizmo.axes[axis] * gizmo.length) -
                                *ProjectToScreen(view, gizmo.center);
        return glm::normalize(arrow) * pixels;
    }
    TransformComponent DragAxis(std::int32_t operation, int axis, glm::vec2 by, int ringSegment = 5,
                                const GizmoSnap* snap = nullptr)
    {
        GizmoDrag drag;
        const glm::vec2 from = HandlePoint(operation, axis, ringSegment);
        EXPECT_TRUE(BeginGizmoDrag(drag, view, operation, start, from));
        EXPECT_EQ(drag.axis, axis);
        TransformComponent moved = start;
        DragGizmo(drag, view, from + by, moved, snap);
        return moved;
    }
    // How far (degrees) moved is turned from start about the entity's own axis, which the turn
    // must leave where it was.
    float TurnAbout(const TransformComponent& moved, int axis) const
    {
        const glm::mat3 turn = Rotation(moved.rotation) * glm::transpose(Rotation(start.rotation));
        const glm::vec3 worldAxis = Rotation(start.rotation)[axis];
        ExpectNear(turn * worldAxis, worldAxis, 1e-4f);
        const float cosine = std::clamp((turn[0][0] + turn[1][1] + turn[2][2] - 1.0f) * 0.5f, -1.0f, 1.0f);
        return glm::degrees(std::acos(cosine));
    }
};

TEST_F(GizmoDragTest, TranslateMovesOnlyThePositionAlongTheGrabbedAxis)
{
    const TransformComponent moved = DragAxis(kGizmoTranslate, 0, {40.0f, 0.0f});
    const glm::vec3 offset = moved.position - start.position;
    EXPECT_GT(glm::length(offset), 0.1f);
    const glm::vec3 localX = glm::normalize(glm::vec3(start.GetModelMatrix()[0]));
    EXPECT_NEAR(glm::length(glm::cross(offset, localX)), 0.0f, 1e-4f); // along the entity's own X
}

TEST_F(GizmoDragTest, NothingIsPickedAwayFromTheHandles)
{
    const GizmoGeometry gizmo = Gizmo();
    for (const std::int32_t operation : {kGizmoTranslate, kGizmoRotate, kGizmoScale})
        EXPECT_EQ(PickGizmoAxis(view, gizmo, operation, {260.0f, 90.0f}), -1);
    GizmoDrag drag;
    EXPECT_FALSE(BeginGizmoDrag(drag, view, kGizmoTranslate, start, {260.0f, 90.0f}));
    EXPECT_EQ(drag.axis, -1);
}

TEST_F(GizmoDragTest, ARayThatMissesTheRingPlaneLeavesTheLastTurn)
{
    // Seen from well above, so the Y ring is turned by its plane; a mouse far above the image
    // looks over the plane's horizon.
    start = TransformComponent{};
    view = ViewFrom(glm::vec3(0, 5, 10), glm::vec3(0));
    GizmoDrag drag;
    const glm::vec2 from = HandlePoint(kGizmoRotate, 1, 6);
    ASSERT_TRUE(BeginGizmoDrag(drag, view, kGizmoRotate, start, from));
    ASSERT_EQ(drag.axis, 1);
    TransformComponent moved = start;
    DragGizmo(drag, view, from + glm::vec2(30.0f, 0.0f), moved);
    EXPECT_GT(TurnAbout(moved, 1), 1.0f);
    const TransformComponent turned = moved;
    DragGizmo(drag, view, glm::vec2(from.x, view.origin.y - 2000.0f), moved);
    ExpectBitIdentical(moved.rotation, turned.rotation, "rotation");
}

// Seen 0.5 degrees off the entity's Z axis: the Z arrow is a dot and the X and Y rings are lines.
class GizmoEndOnTest : public GizmoDragTest {
protected:
    void SetUp() override
    {
        start = TransformComponent{};
        const float off = glm::radians(0.5f);
        view = ViewFrom(glm::vec3(std::sin(off), 0.0f, std::cos(off)) * 10.0f, glm::vec3(0));
    }
    // Where a grab can start: the centre, the dot the Z arrow has become, and beside them.
    std::vector<glm::vec2> GrabPoints() const
    {
        const GizmoGeometry gizmo = Gizmo();
        const glm::vec2 center = *ProjectToScreen(view, gizmo.center);
        const glm::vec2 zTip = *ProjectToScreen(view, gizmo.center + gizmo.axes[2] * gizmo.length);
        return {center, zTip, center + glm::vec2(3.0f, 2.0f), center + glm::vec2(-2.0f, -3.0f)};
    }
    // The world length of one pixel at the gizmo's depth.
    float PixelAtGizmo() const { return Gizmo().length / (0.2f * view.size.y); }
};

TEST_F(GizmoEndOnTest, AnArrowSeenEndOnIsHiddenAndNoPixelThrowsTheEntity)
{
    for (const std::int32_t operation : {kGizmoTranslate, kGizmoScale}) {
        SCOPED_TRACE(operation == kGizmoTranslate ? "translate" : "scale");
        EXPECT_FALSE(IsHandleShown(Gizmo(), operation, 2));
        EXPECT_TRUE(IsHandleShown(Gizmo(), operation, 0));
        EXPECT_TRUE(IsHandleShown(Gizmo(), operation, 1));
        int drags = 0;
        for (const glm::vec2& grab : GrabPoints()) {
            GizmoDrag drag;
            if (!BeginGizmoDrag(drag, view, operation, start, grab))
                continue;
            ++drags;
            EXPECT_NE(drag.axis, 2);
            for (const glm::vec2& direction : kDirections) {
                for (int pixels = 1; pixels <= 10; ++pixels) {
                    TransformComponent moved = start;
                    DragGizmo(drag, view, grab + direction * static_cast<float>(pixels), moved);
                    // A few pixels' worth of world per pixel, never hundreds of units.
                    const float bound = 10.0f * PixelAtGizmo() * static_cast<float>(pixels);
                    EXPECT_LE(glm::length(moved.position - start.position), bound) << pixels << " px";
                    EXPECT_LE(glm::length(moved.scale - start.scale), bound / Gizmo().length) << pixels << " px";
                }
            }
        }
        EXPECT_GT(drags, 0); // the X and Y arrows at the centre are still there to grab
    }
}

TEST_F(GizmoEndOnTest, ARingSeenEdgeOnTurnsSteadilyAboutItsAxis)
{
    for (const int axis : {0, 1}) {
        SCOPED_TRACE("ring " + std::to_string(axis));
        for (const int segment : {0, 5, 12, 20, 30}) {
            GizmoDrag drag;
            const glm::vec2 grab = HandlePoint(kGizmoRotate, axis, segment);
            if (!BeginGizmoDrag(drag, view, kGizmoRotate, start, grab) || drag.axis != axis)
                continue;
            float largest = 0.0f;
            for (const glm::vec2& direction : kDirections) {
                for (int pixels = 1; pixels <= 10; ++pixels) {
                    TransformComponent moved = start;
                    DragGizmo(drag, view, grab + direction * static_cast<float>(pixels), moved);
                    const float turn = TurnAbout(moved, axis);
                    EXPECT_LE(turn, 1.0f * static_cast<float>(pixels)) << pixels << " px";
                    largest = std::max(largest, turn);
                }
            }
            EXPECT_GT(largest, 2.0f) << "segment " << segment; // but it does turn
        }
    }
}

TEST(GizmoSnap, SnapToStepGivesTheNearestMultipleAndLeavesValuesWithoutAStep)
{
    const struct {
        float value, step, snapped;
    } cases[] = {
        {0.74f, 0.5f, 0.5f}, {0.76f, 0.5f, 1.0f}, {-0.3f, 0.5f, -0.5f}, {0.2f, 0.5f, 0.0f},
        {22.0f, 15.0f, 15.0f}, {23.0f, 15.0f, 30.0f}, {-181.0f, 15.0f, -180.0f}, {0.04f, 0.1f, 0.0f},
        {0.37f, 0.1f, 0.4f}, {0.37f, 0.0f, 0.37f}, {0.37f, -1.0f, 0.37f}, {0.37f, std::nanf(""), 0.37f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SnapToStep(c.value, c.step), c.snapped, 1e-6f) << c.value << " by " << c.step;
}

// Starts a careless drag would damage: angles outside the ranges a matrix gives back, a mirror,
// a flattened axis.
struct DragStart {
    const char* name;
    TransformComponent transform;
};
void PrintTo(const DragStart& start, std::ostream* out) { *out << start.name; }

class GizmoDragFromTest : public GizmoDragTest, public ::testing::WithParamInterface<DragStart> {
protected:
    void SetUp() override { start = GetParam().transform; }
};

TEST_P(GizmoDragFromTest, TranslateLeavesRotationAndScaleBitIdentical)
{
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        const TransformComponent moved = DragAxis(kGizmoTranslate, axis, AlongArrow(axis, 40.0f));
        EXPECT_GT(glm::length(moved.position - start.position), 0.1f);
        ExpectBitIdentical(moved.rotation, start.rotation, "rotation");
        ExpectBitIdentical(moved.scale, start.scale, "scale");
    }
}

TEST_P(GizmoDragFromTest, RotateTurnsAboutTheGrabbedAxisFromTheStoredAnglesAndKeepsTheScale)
{
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE("axis " + std::to_string(axis));
        const TransformComponent moved = DragAxis(kGizmoRotate, axis, {12.0f, 9.0f});
        const float turn = TurnAbout(moved, axis);
        EXPECT_GT(turn, 1.0f);
        for (int i = 0; i < 3; ++i) // no jump to an equivalent triple
            EXPECT_LE(std::abs(moved.rotation[i] - start.rotation[i]), 3.0f * turn) << "angle " << i;
        ExpectBitIdentical(moved.position, start.position, "position");
        ExpectBitIdentical(moved.scale, start.scale, "scale");
    }
}

TEST_P(GizmoDragFromTest, ScaleChangesOnlyTheGrabbedScaleAndKeepsItsSign)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (const float pixels : {40.0f, -400.0f}) { // outward, then inward far past the centre
            SCOPED_TRACE("axis " + std::to_string(axis) + ", " + std::to_string(pixels) + " px");
            const TransformComponent moved = DragAxis(kGizmoScale, axis, AlongArrow(axis, pixels));
            const float before = start.scale[axis];
            const float after = moved.scale[axis];
            EXPECT_EQ(std::signbit(after), std::signbit(before));
            if (pixels > 0.0f)
                EXPECT_GT(std::abs(after), std::abs(before) + 0.1f); // a zero scale grows again
            else
                EXPECT_EQ(after == 0.0f, before == 0.0f);
            glm::vec3 others = moved.scale;
            others[axis] = before;
            ExpectBitIdentical(others, start.scale, "other scales");
            ExpectBitIdentical(moved.rotation, start.rotation, "rotation");
            ExpectBitIdentical(moved.position, start.position, "position");
        }
    }
}

// How far value is from a whole number of steps, in steps.
float OffStep(float value, float step) { return std::abs(value / step - std::round(value / step)); }

// Each snapped drag changes only what its unsnapped drag changes, by whole steps from the start,
// whatever the mouse's travel; a scale keeps its sign and never reaches zero.
TEST_P(GizmoDragFromTest, ASnappedDragMovesInWholeStepsFromItsStart)
{
    const GizmoSnap snap{0.5f, 15.0f, 0.1f};
    for (int axis = 0; axis < 3; ++axis) {
        for (const float pixels : {7.0f, 33.0f, 90.0f, -50.0f, -400.0f}) {
            SCOPED_TRACE("axis " + std::to_string(axis) + ", " + std::to_string(pixels) + " px");
            const TransformComponent moved = DragAxis(kGizmoTranslate, axis, AlongArrow(axis, pixels), 5, &snap);
            const glm::vec3 offset = moved.position - start.position;
            const float travel = glm::length(offset);
            EXPECT_LT(OffStep(travel, snap.translate), 1e-3f) << "moved " << travel;
            ExpectBitIdentical(moved.rotation, start.rotation, "rotation after a move");

            const TransformComponent turned = DragAxis(kGizmoRotate, axis, {pixels * 0.5f, pixels * 0.3f}, 5, &snap);
            // The angle read back from the matrix is good to a few hundredths of a degree.
            EXPECT_LT(OffStep(TurnAbout(turned, axis), snap.rotate) * snap.rotate, 0.05f)
                << "turned " << TurnAbout(turned, axis);
            ExpectBitIdentical(turned.position, start.position, "position after a turn");

            const TransformComponent scaled = DragAxis(kGizmoScale, axis, AlongArrow(axis, pixels), 5, &snap);
            const float before = start.scale[axis];
            const float after = scaled.scale[axis];
            EXPECT_LT(OffStep(after - before, snap.scale), 1e-3f) << "scaled from " << before << " to " << after;
            EXPECT_EQ(std::signbit(after), std::signbit(before));
            if (before != 0.0f) {
                EXPECT_NE(after, 0.0f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, GizmoDragFromTest,
    ::testing::Values(DragStart{"TurnedAndStretched", {{1.0f, 0.5f, -2.0f}, {20.0f, 30.0f, 10.0f}, {1.0f, 2.0f, 1.0f}}},
                      DragStart{"YawPast90", {{0.5f, 0.5f, -1.0f}, {0.0f, 120.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}},
                      DragStart{"MirroredY", {{0.5f, 0.5f, -1.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, -1.0f, 1.0f}}},
                      DragStart{"FlattenedX", {{0.5f, 0.5f, -1.0f}, {0.0f, 30.0f, 45.0f}, {0.0f, 1.0f, 1.0f}}}),
    [](const ::testing::TestParamInfo<DragStart>& info) { return std::string(info.param.name); });

} // namespace
