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
    // Half the box's extents are 1, 2 and 3, so the radius is sqrt(14), about 3.742.
    const float halfDiagonal = std::sqrt(1.0f + 4.0f + 9.0f);
    // Expected centres are the box centre put through the transform. The turn about Y takes (x, y,
    // z) to (z, y, -x), so (1, 2, 3) lands on (3, 2, -1). Stretching Z by 3 makes the half extents
    // 1, 2 and 9 and the radius sqrt(86), about 9.274. Scaling by zero shrinks box and sphere to a
    // point.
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
        // One distance covers the three coordinates of the centre together.
        EXPECT_NEAR(glm::distance(sphere.center, c.center), 0.0f, 1e-5f);
        EXPECT_NEAR(sphere.radius, c.radius, 1e-5f);
    }
}

} // namespace
