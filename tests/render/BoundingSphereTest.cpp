// The sphere around a model's box once placed: what framing an entity (F) relies on.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "render/BoundingSphere.h"

namespace {

using namespace Lmf;

TEST(BoundingSphere, SphereAroundABoxFollowsTheTransformIncludingTurnsAndMirrors)
{
    // A 2 x 4 x 6 box whose centre sits off the origin at (1, 2, 3).
    const Box box{{0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f}};
    const float halfDiagonal = std::sqrt(1.0f + 4.0f + 9.0f);
    const struct {
        const char* what;
        TransformComponent transform;
        glm::vec3 center;
        float radius;
    } cases[] = {
        {"identity", {}, {1.0f, 2.0f, 3.0f}, halfDiagonal},
        {"moved", {{10.0f, 0.0f, -5.0f}, glm::vec3(0.0f), glm::vec3(1.0f)}, {11.0f, 2.0f, -2.0f}, halfDiagonal},
        {"turned 90 degrees about Y", {glm::vec3(0.0f), {0.0f, 90.0f, 0.0f}, glm::vec3(1.0f)}, {3.0f, 2.0f, -1.0f},
         halfDiagonal},
        {"mirrored in X", {glm::vec3(0.0f), glm::vec3(0.0f), {-1.0f, 1.0f, 1.0f}}, {-1.0f, 2.0f, 3.0f}, halfDiagonal},
        {"stretched along Z", {glm::vec3(0.0f), glm::vec3(0.0f), {1.0f, 1.0f, 3.0f}}, {1.0f, 2.0f, 9.0f},
         std::sqrt(1.0f + 4.0f + 81.0f)},
        {"flattened", {glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)}, {0.0f, 0.0f, 0.0f}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BoundingSphere sphere = SphereAround(box, c.transform.GetModelMatrix());
        EXPECT_NEAR(glm::distance(sphere.center, c.center), 0.0f, 1e-5f);
        EXPECT_NEAR(sphere.radius, c.radius, 1e-5f);
    }
}

// A model with infinite or absurd coordinates must not send the editor camera to NaN or 1e36.
TEST(ViewportRequests, FramingTakesOnlyFiniteSpheresUpToAMillionUnitsAcross)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        BoundingSphere sphere;
        bool frames;
    } cases[] = {
        {"a crate", {{1.0f, 2.0f, 3.0f}, 0.87f}, true},
        {"a point", {{0.0f, 0.0f, 0.0f}, 0.0f}, true},
        {"just a million units across", {{0.0f, 0.0f, 0.0f}, 5e5f}, true},
        {"far away but small", {{1e7f, 0.0f, 0.0f}, 1.0f}, true},
        {"more than a million units across", {{0.0f, 0.0f, 0.0f}, 5.1e5f}, false},
        {"1e36 across, as a PLY file gave", {{0.0f, 0.0f, 0.0f}, 1e36f}, false},
        {"infinite radius", {{0.0f, 0.0f, 0.0f}, kInfinity}, false},
        {"NaN radius", {{0.0f, 0.0f, 0.0f}, std::nanf("")}, false},
        {"infinite centre", {{0.0f, -kInfinity, 0.0f}, 1.0f}, false},
        {"NaN centre", {{0.0f, 0.0f, std::nanf("")}, 1.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanFrame(c.sphere), c.frames) << c.what;
}

// An infinite box, as a model with infinite coordinates had before its box skipped them, gives a
// sphere framing refuses.
TEST(ViewportRequests, AnInfiniteBoxGivesASphereFramingRefuses)
{
    const Box box{glm::vec3(-1.0f), {1.0f, std::numeric_limits<float>::infinity(), 1.0f}};
    EXPECT_FALSE(CanFrame(SphereAround(box, glm::mat4(1.0f))));
}

} // namespace
