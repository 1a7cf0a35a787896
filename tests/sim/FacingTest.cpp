// Which way an entity faces: "Rot" turned into axes and back, and LookAt's rotation, which points
// -Z at the target and keeps the entity upright, also where "Rot" order would roll a hand-made
// rotation.

#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "scene/Components.h"
#include "sim/Facing.h"

using namespace Lmf;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "axis " << i;
}

struct AnglesCase {
    const char* name;
    glm::vec3 rotation;
};

class FacingAnglesTest : public ::testing::TestWithParam<AnglesCase> {};

TEST_P(FacingAnglesTest, AnglesOfATurnGiveTheSameTurnAndMatchTheModelMatrix)
{
    const glm::vec3 rotation = GetParam().rotation;
    TransformComponent transform;
    transform.rotation = rotation;
    const glm::mat3 model(transform.GetModelMatrix());
    const glm::mat3 turn = RotationOf(rotation);
    const glm::mat3 again = RotationOf(AnglesOf(turn));
    for (int column = 0; column < 3; ++column) {
        ExpectNear(turn[column], model[column]);
        ExpectNear(again[column], turn[column]);
    }
    ExpectNear(ForwardOf(rotation), -turn[2]);
}

INSTANTIATE_TEST_SUITE_P(Rot, FacingAnglesTest,
                         ::testing::Values(AnglesCase{"None", {0, 0, 0}}, AnglesCase{"EachAxis", {30, -50, 70}},
                                           AnglesCase{"ChaseCamera", {-20, 90, 0}},
                                           AnglesCase{"StraightUp", {0, 90, 40}},
                                           AnglesCase{"Wide", {170, -10, -160}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FacingTest, RotIsTurnedAboutZThenYThenX)
{
    // Rot (-20, 90, 0): Y turns -Z to -X, and X then rolls it about that very line: the camera
    // still looks along -X, tipped over by 20 degrees.
    const glm::mat3 turn = RotationOf({-20, 90, 0});
    ExpectNear(-turn[2], {-1, 0, 0});
    EXPECT_NEAR(std::abs(turn[0].y), std::sin(glm::radians(20.0f)), 1e-4f);
}

struct LookCase {
    const char* name;
    glm::vec3 from, to, up, current;
};

class FacingLookAtTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(FacingLookAtTest, PointsMinusZAtTheTargetUprightAndNeverRolled)
{
    const LookCase& c = GetParam();
    const auto rotation = LookAtRotation(c.from, c.to, c.up, c.current);
    ASSERT_TRUE(rotation);
    const glm::mat3 turn = RotationOf(*rotation);
    const glm::vec3 up = glm::normalize(c.up);
    ExpectNear(-turn[2], glm::normalize(c.to - c.from));
    EXPECT_NEAR(glm::dot(turn[0], up), 0.0f, 1e-4f) << "rolled";
    EXPECT_GE(glm::dot(turn[1], up), -1e-4f) << "upside down";
}

INSTANTIATE_TEST_SUITE_P(
    Target, FacingLookAtTest,
    ::testing::Values(LookCase{"Ahead", {0, 0, 0}, {0, 0, -5}, {0, 1, 0}, {}},
                      LookCase{"Behind", {1, 2, 3}, {1, 2, 10}, {0, 1, 0}, {}},
                      // The chase camera that "Rot" (-20, 90, 0) rolls: from above and behind, down along -X.
                      LookCase{"ChaseCameraDownAlongMinusX", {10, 3.64f, 0}, {0, 0, 0}, {0, 1, 0}, {-20, 90, 0}},
                      LookCase{"UpAndLeft", {0, 0, 0}, {-3, 4, 1}, {0, 1, 0}, {}},
                      LookCase{"SideUp", {0, 0, 0}, {0, 2, -5}, {1, 0, 0}, {}},
                      LookCase{"TiltedUp", {0, 0, 0}, {4, -1, 2}, {0.3f, 1, 0.2f}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FacingTest, LookingStraightDownItsUpBecomesWhereItLookedBefore)
{
    const auto rotation = LookAtRotation({0, 10, 0}, {0, 0, 0}, {0, 1, 0}, {0, 90, 0}); // looked along -X
    ASSERT_TRUE(rotation);
    const glm::mat3 turn = RotationOf(*rotation);
    ExpectNear(-turn[2], {0, -1, 0});
    ExpectNear(turn[1], {-1, 0, 0});
    // Already looking straight down, it keeps its up.
    const auto again = LookAtRotation({0, 10, 0}, {0, 0, 0}, {0, 1, 0}, *rotation);
    ASSERT_TRUE(again);
    ExpectNear(RotationOf(*again)[1], {-1, 0, 0});
}

TEST(FacingTest, NoRotationForItsOwnPointOrAZeroUp)
{
    EXPECT_FALSE(LookAtRotation({1, 2, 3}, {1, 2, 3}, {0, 1, 0}, {}));
    EXPECT_FALSE(LookAtRotation({1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {}));
}

} // namespace
