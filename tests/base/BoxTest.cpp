// Where a ray meets a box: the near face and its normal, a start inside at 0, and no hit for a
// ray that only grazes, leaves from a face, stops short, or meets a box of no size or a NaN.

#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "base/Box.h"

namespace {

using namespace Lmf;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// An infinite limit leaves the length of the ray out of the case; the two cases that test the
// limit give 2.4 and 2.6 around a hit at 2.5.
constexpr float kFar = std::numeric_limits<float>::infinity();

// One ray and its expected result, where an empty `hit` means a miss. Directions have length 1, so
// `distance` is in the same units as the box.
struct RayCase {
    const char* name;
    Box box;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    std::optional<RayHit> hit;
};

const Box kUnit{glm::vec3(-0.5f), glm::vec3(0.5f)};

// The diagonal case reaches x = -0.5 after 0.4 / 0.6 = 0.67 but y = -0.5 only after 1.0 / 0.8 =
// 1.25; it is inside once both are crossed, so the later distance and its face count. The edge
// case enters in x and leaves in y at the same 1.414, so no stretch of the ray lies inside.
const RayCase kRays[] = {
    {"DownOntoTheTop", kUnit, {0.2f, 3, 0}, {0, -1, 0}, kFar, RayHit{2.5f, {0, 1, 0}}},
    {"SidewaysOntoTheNearFace", kUnit, {-4, 0, 0.4f}, {1, 0, 0}, kFar, RayHit{3.5f, {-1, 0, 0}}},
    {"DiagonalEntersThroughTheLastFaceItCrosses", kUnit, {-0.9f, -1.5f, 0}, {0.6f, 0.8f, 0}, kFar,
     RayHit{1.25f, {0, -1, 0}}},
    {"StartingInsideHitsAtZero", kUnit, {0.1f, 0.2f, 0.3f}, {0, 0, 1}, kFar, RayHit{0.0f, {0, 0, 0}}},
    {"StartingOnAFaceGoingInEntersThroughIt", kUnit, {0, 0.5f, 0}, {0, -1, 0}, kFar, RayHit{0.0f, {0, 1, 0}}},
    {"StartingOnAFaceGoingOutMisses", kUnit, {0, 0.5f, 0}, {0, 1, 0}, kFar, std::nullopt},
    {"AlongAFaceGrazesAndMisses", kUnit, {-3, 0.5f, 0}, {1, 0, 0}, kFar, std::nullopt},
    {"ThroughAnEdgeOnlyMisses", kUnit, {-1.5f, 0.5f, 0}, {0.70710677f, -0.70710677f, 0}, 10.0f, std::nullopt},
    {"PointingAwayMisses", kUnit, {0, 3, 0}, {0, 1, 0}, kFar, std::nullopt},
    {"StoppingShortMisses", kUnit, {0, 3, 0}, {0, -1, 0}, 2.4f, std::nullopt},
    {"ReachingJustInHits", kUnit, {0, 3, 0}, {0, -1, 0}, 2.6f, RayHit{2.5f, {0, 1, 0}}},
    {"BoxOfNoThicknessIsNeverHit", {{-1, 0, -1}, {1, 0, 1}}, {0, 3, 0}, {0, -1, 0}, kFar, std::nullopt},
    {"InsideOutBoxIsNeverHit", {glm::vec3(0.5f), glm::vec3(-0.5f)}, {0, 3, 0}, {0, -1, 0}, kFar, std::nullopt},
    {"BoxWithANaNIsNeverHit", {{-0.5f, kNaN, -0.5f}, glm::vec3(0.5f)}, {0, 3, 0}, {0, -1, 0}, kFar, std::nullopt},
};

class BoxRay : public ::testing::TestWithParam<RayCase> {};

TEST_P(BoxRay, MeetsTheBoxWhereItEntersItsInside)
{
    const RayCase& c = GetParam();
    const std::optional<RayHit> hit = CastRay(c.box, c.origin, c.direction, c.maxDistance);
    // Stops on a mismatch, so past the return below both optionals hold a value and can be
    // dereferenced.
    ASSERT_EQ(hit.has_value(), c.hit.has_value());
    if (!hit)
        return;
    EXPECT_FLOAT_EQ(hit->distance, c.hit->distance);
    EXPECT_EQ(hit->normal, c.hit->normal);
}

// GoogleTest takes only letters, digits and underscores in these names and needs them unique, so a
// new case must be named that way.
INSTANTIATE_TEST_SUITE_P(Rays, BoxRay, ::testing::ValuesIn(kRays), [](const auto& info) { return info.param.name; });

} // namespace
