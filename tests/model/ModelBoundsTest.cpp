// The box around a model and the sphere around it once placed: what framing an entity relies on.
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "model/ModelBounds.h"
#include "scene/Components.h"

namespace {

using namespace Lmf;

// Only the position matters to a box. The braces value-initialise the rest of the vertex, so no
// field is left indeterminate.
Vertex At(glm::vec3 position)
{
    Vertex v{};
    v.position = position;
    return v;
}

TEST(ModelBounds, BoxOfTheVerticesOrTheUnitCubeWithoutAny)
{
    // The extremes are spread over all three vertices: the second gives min x, min z and max y,
    // the first min y and max x, the third max z. A box taken from any single vertex would fail.
    const std::vector<Vertex> vertices = {At({1.0f, -2.0f, 0.5f}), At({-3.0f, 4.0f, 0.0f}), At({0.0f, 0.0f, 2.0f})};
    const Bounds box = BoundsOf(vertices);
    EXPECT_EQ(box.min, glm::vec3(-3.0f, -2.0f, 0.0f));
    EXPECT_EQ(box.max, glm::vec3(1.0f, 4.0f, 2.0f));

    // With no vertices there is nothing to take a minimum of, so the result is a cube of side 1
    // centred on the origin, not an inverted or infinite box.
    const Bounds none = BoundsOf({});
    EXPECT_EQ(none.min, glm::vec3(-0.5f));
    EXPECT_EQ(none.max, glm::vec3(0.5f));
}

TEST(ModelBounds, SphereFollowsTheTransformIncludingTurnsAndMirrors)
{
    // A 2 x 4 x 6 box whose centre sits off the origin at (1, 2, 3).
    const Bounds box{{0.0f, 0.0f, 0.0f}, {2.0f, 4.0f, 6.0f}};
    // Half the extents are 1, 2 and 3, so the radius is sqrt(14), about 3.74. Moving, turning and
    // mirroring must all keep it.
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

} // namespace
