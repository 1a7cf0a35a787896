// Where a model dropped on "Scene 3D" lands, through real UI frames with a probe standing in for
// the picking pass: the surface under the mouse, else the ground under it, else in front.
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "EditorUiFixture.h"
#include "editor/DropPlacement.h"
#include "editor/GizmoMath.h"

namespace {

using namespace Lmf;

class DropPlacementTest : public LmfTest::EditorUiFixture {
protected:
    // Where world lies in the image, and the depth the depth buffer would hold for it.
    ImVec2 OnScreen(const glm::vec3& world) const
    {
        const auto point = ProjectToScreen(SceneView(), world);
        return point ? ImVec2(point->x, point->y) : ImVec2(-1.0f, -1.0f);
    }
    float DepthOf(const glm::vec3& world) const
    {
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(world, 1.0f);
        return clip.z / clip.w * 0.5f + 0.5f;
    }
};

TEST_F(DropPlacementTest, AModelLandsOnWhatThePickFindsUnderTheMouse)
{
    const glm::vec3 eye(0.0f, 2.0f, 10.0f); // the fixture's editor camera, looking along -z
    const struct {
        const char* what;
        glm::vec3 pointed; // what the mouse points at
        bool surface;      // the pick finds a mesh drawn there
        glm::vec3 lands;
    } cases[] = {
        {"on an entity's surface, above the ground", {1.0f, 1.5f, -3.0f}, true, {1.0f, 1.5f, -3.0f}},
        {"on the ground", {-2.0f, 0.0f, 3.0f}, false, {-2.0f, 0.0f, 3.0f}},
        {"on the sky", {0.0f, 4.0f, 0.0f}, false, eye + glm::normalize(glm::vec3(0.0f, 4.0f, 0.0f) - eye) * kDropDistance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.clear();
        std::optional<glm::ivec2> asked;
        state.surfaceDepth = [&](glm::ivec2 pixel) {
            asked = pixel;
            return c.surface ? DepthOf(c.pointed) : 1.0f;
        };
        const ImVec2 mouse = OnScreen(c.pointed);
        DropPath("assets/models/crate.obj", mouse);

        const auto tagged = scene.view<TagComponent>().entities();
        ASSERT_EQ(tagged.size(), 1u);
        const EntityHandle entity = tagged.front();
        EXPECT_EQ(state.selectedEntity, entity);
        const glm::vec3 position = scene.get<TransformComponent>(entity).position;
        // Within the few hundredths a pixel spans there, the mouse being at a pixel's centre.
        EXPECT_NEAR(position.x, c.lands.x, 0.05f);
        EXPECT_NEAR(position.y, c.lands.y, 0.05f);
        EXPECT_NEAR(position.z, c.lands.z, 0.05f);
        if (c.pointed.y == 0.0f && !c.surface) {
            EXPECT_EQ(position.y, 0.0f) << "exactly on the ground";
        }
        // The probe was asked for the framebuffer pixel under the mouse (rows from the bottom).
        ASSERT_TRUE(asked);
        const ImVec2 origin = Window("Scene 3D")->InnerRect.Min;
        EXPECT_EQ(asked->x, static_cast<int>(mouse.x - origin.x));
        EXPECT_EQ(asked->y, static_cast<int>(viewportSize.y) - 1 - static_cast<int>(mouse.y - origin.y));

        // One step: undo takes the entity away again.
        state.Undo(scene, environment);
        EXPECT_TRUE(scene.view<TagComponent>().entities().empty());
    }
}

// Without a picking pass (a probe), the ground still catches the drop.
TEST_F(DropPlacementTest, WithoutAProbeTheGroundCatchesIt)
{
    DropPath("assets/models/crate.obj", OnScreen({3.0f, 0.0f, 2.0f}));
    const auto tagged = scene.view<TagComponent>().entities();
    ASSERT_EQ(tagged.size(), 1u);
    const glm::vec3 position = scene.get<TransformComponent>(tagged.front()).position;
    EXPECT_NEAR(position.x, 3.0f, 0.05f);
    EXPECT_EQ(position.y, 0.0f);
    EXPECT_NEAR(position.z, 2.0f, 0.05f);
}

// In play mode the image shows the game's camera, so the editor camera cannot say where the
// mouse points: the model lands at the origin, and nothing is picked.
TEST_F(DropPlacementTest, InPlayModeAModelLandsAtTheOrigin)
{
    sceneState = SceneState::Play;
    bool asked = false;
    state.surfaceDepth = [&](glm::ivec2) {
        asked = true;
        return 0.5f;
    };
    DropPath("assets/models/crate.obj", OnScreen({3.0f, 0.0f, 2.0f}));
    const auto tagged = scene.view<TagComponent>().entities();
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(scene.get<TransformComponent>(tagged.front()).position, glm::vec3(0.0f));
    EXPECT_FALSE(asked);
}

// The maths alone, where the ground lies beyond the camera's reach or behind it.
TEST(DropPosition, GroundBeyondTheFarPlaneOrBehindTheCameraIsNotUnderTheMouse)
{
    CameraMatrices camera;
    camera.view = glm::lookAt(glm::vec3(0.0f, 2.0f, 0.0f), glm::vec3(0.0f, 2.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera.projection = glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f);
    const struct {
        const char* what;
        glm::vec2 ndc;
        bool onGround;
    } cases[] = {
        {"just below the horizon, the ground 2,000 units away", {0.0f, -0.0024f}, false},
        {"well below the horizon", {0.0f, -0.5f}, true},
        {"level", {0.0f, 0.0f}, false},
        {"above the horizon, the plane behind the camera", {0.0f, 0.5f}, false},
    };
    for (const auto& c : cases) {
        const glm::vec3 landed = DropPosition(camera, c.ndc, 1.0f);
        if (c.onGround) {
            EXPECT_EQ(landed.y, 0.0f) << c.what;
        } else {
            EXPECT_NEAR(glm::distance(landed, glm::vec3(0.0f, 2.0f, 0.0f)), kDropDistance, 1e-3f) << c.what;
        }
    }
}

} // namespace
