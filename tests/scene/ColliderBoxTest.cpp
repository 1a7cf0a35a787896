// "Fit to Mesh": the collider that covers a model as its entity draws it.
#include <gtest/gtest.h>

#include <string>

#include "scene/ColliderBox.h"

namespace {

using namespace Lmf;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what)
{
    // The tolerance absorbs float rounding, such as the sine and cosine of a quarter turn not
    // coming out as exactly 1 and 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " component " << i;
}

TEST(ColliderBox, FitCoversTheModelAtTheEntitysScaleAndTurn)
{
    const Box unit{glm::vec3(-0.5f), glm::vec3(0.5f)};
    const Box offCentre{{0.0f, 0.0f, -1.0f}, {2.0f, 4.0f, 1.0f}}; // a model standing on its origin
    // Size and offset are expected in world units, with scale and turn already applied. For the
    // off-centre model scaled by (0.5, 2, 1), size (2, 4, 2) becomes (1, 8, 2) and centre (1, 2,
    // 0) becomes (0.5, 4, 0). A negative scale flips the centre's sign but leaves the size
    // positive.
    const struct {
        const char* what;
        Box model;
        TransformComponent transform;
        glm::vec3 size;
        glm::vec3 offset;
    } cases[] = {
        {"unit cube, as placed", unit, {}, glm::vec3(1.0f), glm::vec3(0.0f)},
        {"position plays no part", unit, {{5.0f, -3.0f, 2.0f}}, glm::vec3(1.0f), glm::vec3(0.0f)},
        {"uneven scale", unit, {{}, {}, {2.0f, 3.0f, 0.5f}}, {2.0f, 3.0f, 0.5f}, glm::vec3(0.0f)},
        {"model off its origin", offCentre, {}, {2.0f, 4.0f, 2.0f}, {1.0f, 2.0f, 0.0f}},
        {"off its origin and scaled", offCentre, {{}, {}, {0.5f, 2.0f, 1.0f}}, {1.0f, 8.0f, 2.0f}, {0.5f, 4.0f, 0.0f}},
        {"mirrored: the same size, the offset mirrored", offCentre, {{}, {}, {-1.0f, 1.0f, 1.0f}}, {2.0f, 4.0f, 2.0f},
         {-1.0f, 2.0f, 0.0f}},
        {"a quarter turn about Y swaps X and Z", {{-1.0f, 0.0f, -0.25f}, {1.0f, 1.0f, 0.25f}},
         {{}, {0.0f, 90.0f, 0.0f}, glm::vec3(1.0f)}, {0.5f, 1.0f, 2.0f}, {0.0f, 0.5f, 0.0f}},
        {"flattened: zero size on that axis", unit, {{}, {}, {1.0f, 0.0f, 1.0f}}, {1.0f, 0.0f, 1.0f}, glm::vec3(0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ColliderFit fit = FitColliderToModel(c.model, c.transform);
        ExpectNear(fit.size, c.size, "size");
        ExpectNear(fit.offset, c.offset, "offset");
        // Where physics puts the fitted collider is where the model is drawn.
        const Box world = WorldBox(c.transform, {fit.size, fit.offset});
        // The corners are worked out from the table, not from the fit, so WorldBox is checked
        // independently. Position counts only here: the unit cube at (5, -3, 2) must start at
        // (4.5, -3.5, 1.5), although its offset is zero.
        ExpectNear(world.min, c.transform.position + c.offset - c.size * 0.5f, "world min");
        ExpectNear(world.max, c.transform.position + c.offset + c.size * 0.5f, "world max");
    }
}

} // namespace
