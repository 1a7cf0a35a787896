// A scene opened where the editor camera sees none of it is framed whole; one it sees part of
// leaves the camera where it is.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/SceneFraming.h"
#include "render/Frustum.h"

namespace {

using namespace Lmf;

struct Placed {
    glm::vec3 position;
    glm::vec3 scale;
    const char* model; // nullptr: no mesh
};

TEST(SceneFraming, AnUnseenSceneIsFramedWholeAndASeenOneStays)
{
    // The crate's box is 2 across; the rock is not loaded, so it stands in as the unit cube.
    const std::map<std::string, Box> loaded{{"crate.obj", {glm::vec3(-1.0f), glm::vec3(1.0f)}}};
    const ModelBoundsQuery bounds = [&](const std::string& path) -> std::optional<Box> {
        const auto found = loaded.find(path);
        return found == loaded.end() ? std::nullopt : std::optional<Box>(found->second);
    };
    const EditorCamera start; // at (0, 2, 10) looking along -z
    const struct {
        const char* what;
        std::vector<Placed> entities;
        bool moves;
    } cases[] = {
        {"a crate ahead", {{{0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), "crate.obj"}}, false},
        {"one of two in view", {{{0.0f, 0.0f, 0.0f}, glm::vec3(1.0f), "crate.obj"}, {{0.0f, 0.0f, 50.0f}, glm::vec3(1.0f), nullptr}}, false},
        {"everything behind the camera", {{{0.0f, 0.0f, 40.0f}, glm::vec3(1.0f), "crate.obj"}, {{6.0f, 1.0f, 44.0f}, glm::vec3(2.0f), "rock.obj"}}, true},
        {"far off to the side", {{{500.0f, 0.0f, 0.0f}, glm::vec3(3.0f), "crate.obj"}}, true},
        {"a light alone, behind", {{{0.0f, 0.0f, 30.0f}, glm::vec3(1.0f), nullptr}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        for (const Placed& placed : c.entities) {
            const EntityHandle entity = scene.create();
            scene.emplace<TransformComponent>(entity, placed.position, glm::vec3(0.0f), placed.scale);
            if (placed.model)
                scene.emplace<MeshComponent>(entity).path = placed.model;
        }
        EditorCamera camera;
        FrameUnseenScene(camera, scene, bounds);
        if (!c.moves) {
            EXPECT_EQ(camera.Position(), start.Position());
            continue;
        }
        // Framed as F frames: the direction kept, every entity now in view, the whole sphere fitting.
        EXPECT_EQ(camera.Front(), start.Front());
        const Frustum frustum(camera.Matrices().projection * camera.Matrices().view);
        scene.view<TransformComponent>().each([&](EntityHandle entity, const TransformComponent& transform) {
            const MeshComponent* mesh = scene.try_get<MeshComponent>(entity);
            const Box box = mesh && loaded.contains(mesh->path) ? loaded.at(mesh->path) : Box{glm::vec3(-0.5f), glm::vec3(0.5f)};
            EXPECT_FALSE(frustum.Excludes(transform.GetModelMatrix(), box));
        });
        const std::optional<BoundingSphere> sphere = SceneSphere(scene, bounds);
        ASSERT_TRUE(sphere);
        EXPECT_NEAR(glm::distance(camera.Position(), sphere->center),
                    sphere->radius / std::sin(glm::radians(45.0f) * 0.5f), 1e-3f * glm::distance(camera.Position(), sphere->center));
        // Framed once, it is seen: opening it again leaves the camera.
        const glm::vec3 framed = camera.Position();
        FrameUnseenScene(camera, scene, bounds);
        EXPECT_EQ(camera.Position(), framed);
    }
}

TEST(SceneFraming, AnEmptySceneBringsTheCameraBackToWhereItStarts)
{
    Scene scene;
    EditorCamera camera;
    camera.SetPosition({40.0f, -3.0f, 7.0f});
    camera.SetOrientation(30.0f, -20.0f);
    FrameUnseenScene(camera, scene, [](const std::string&) { return std::optional<Box>(); });
    const EditorCamera start;
    EXPECT_EQ(camera.Position(), start.Position());
    EXPECT_EQ(camera.Yaw(), start.Yaw());
    EXPECT_EQ(camera.Pitch(), start.Pitch());
}

TEST(SceneFraming, TheWholeSceneSphereHoldsEverySphere)
{
    Scene scene;
    const glm::vec3 positions[] = {{-10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 3.0f}};
    for (const glm::vec3& position : positions)
        scene.emplace<TransformComponent>(scene.create(), position, glm::vec3(0.0f), glm::vec3(2.0f));
    const std::optional<BoundingSphere> sphere = SceneSphere(scene, [](const std::string&) { return std::optional<Box>(); });
    ASSERT_TRUE(sphere);
    const float cornerReach = glm::length(glm::vec3(1.0f)); // the unit cube at scale 2
    for (const glm::vec3& position : positions)
        EXPECT_LE(glm::distance(sphere->center, position) + cornerReach, sphere->radius + 1e-4f);
    EXPECT_NEAR(sphere->radius, 10.0f + cornerReach, 0.5f) << "not much larger than needed";
}

} // namespace
