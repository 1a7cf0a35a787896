// Framing (F) refuses a sphere it cannot bring into view.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/ViewportRequests.h"
#include "render/BoundingSphere.h"

namespace {

using namespace Lmf;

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
