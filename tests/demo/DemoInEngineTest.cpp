// The demo content as the engine itself reads it: the quick-save loader and the model loader
// with its animation sampler (CPU side only, no GL context needed).

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "GeneratedDemo.h"
#include "model/Model.h"
#include "scene/Components.h"
#include "scene/EnvironmentFile.h"
#include "scene/SceneFile.h"
#include "tools/Textures.h"

using namespace Lmf;
using LmfTest::DemoFile;

namespace {

TEST(DemoInEngine, QuickSaveLoadsWithEveryEntity)
{
    Scene scene;
    const FileResult result = LoadScene(scene, DemoFile("assets/scenes/QuickSave.json").string());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ((scene.view<TagComponent, TransformComponent>().entities().size()), 9u);
    EXPECT_EQ(scene.size<CameraComponent>(), 1u);
    EXPECT_EQ(scene.size<PointLightComponent>(), 1u);
    EXPECT_EQ((scene.view<ScriptComponent, TransformComponent>().entities().size()), 2u);
    EXPECT_EQ((scene.view<RigidBodyComponent, BoxColliderComponent>().entities().size()), 5u);
    EXPECT_EQ((scene.view<MeshComponent, MaterialComponent>().entities().size()), 7u);
}

// The demo ships its sky and a sun that lights the scene from above, from where the sky image
// draws it, through the environment file beside the scene.
TEST(DemoInEngine, QuickSaveLoadsWithItsSkyAndASunFromAbove)
{
    Scene scene;
    EnvironmentSettings environment;
    const FileResult result =
        LoadSceneAndEnvironment(scene, environment, DemoFile("assets/scenes/QuickSave.json").string());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(environment.skyTexture, "assets/textures/sky.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(DemoFile(environment.skyTexture)));
    EXPECT_LT(environment.sunDir.y, 0.0f); // the light travels downwards
    EXPECT_GT(glm::dot(glm::normalize(-environment.sunDir), SkySunDirection()), 0.9999f);
}

// Where the main vertex shader puts a vertex with the model's current palette.
glm::vec3 Skinned(const Model& model, const Vertex& v)
{
    glm::vec4 position{0.0f};
    for (int slot = 0; slot < MAX_BONE_INFLUENCE; ++slot)
        if (v.boneIds[slot] >= 0)
            position += model.Palette().at(static_cast<std::size_t>(v.boneIds[slot])) * glm::vec4(v.position, 1.0f) * v.weights[slot];
    return glm::vec3(position);
}

class DemoCharacterInEngine : public ::testing::Test {
protected:
    DemoCharacterInEngine() : model(DemoFile("assets/models/character.gltf").string(), GpuUpload::Later) {}

    // Largest and smallest z of the skinned vertices in a height band (x sign picks a side).
    glm::vec2 DepthRange(float minY, float maxY, float side) const
    {
        glm::vec2 range{1e9f, -1e9f};
        for (const Vertex& v : model.Vertices()) {
            if (v.position.y < minY || v.position.y > maxY || v.position.x * side <= 0.0f)
                continue;
            const float z = Skinned(model, v).z;
            range = {std::min(range.x, z), std::max(range.y, z)};
        }
        return range;
    }
    Model model;
};

TEST_F(DemoCharacterInEngine, LoadsItsAnimationsAndBones)
{
    EXPECT_EQ(model.AnimationNames(), (std::vector<std::string>{"Idle", "Walk", "Wave"}));
    EXPECT_EQ(model.Bones().size(), 7u);
    EXPECT_FALSE(model.Vertices().empty());
}

TEST_F(DemoCharacterInEngine, WalkStepsOneFootForwardAndTheOtherBack)
{
    MeshComponent mesh;
    mesh.animationNames = model.AnimationNames();
    mesh.animationIndex = 1; // Walk, at its first key
    mesh.playing = true;
    model.UpdateAnimation(mesh);

    const glm::vec2 leftFoot = DepthRange(0.0f, 0.1f, 1.0f);
    const glm::vec2 rightFoot = DepthRange(0.0f, 0.1f, -1.0f);
    EXPECT_GT(leftFoot.x, 0.2f);   // ahead of the body
    EXPECT_LT(rightFoot.y, -0.2f); // behind it
    const glm::vec2 head = DepthRange(1.75f, 2.05f, 1.0f);
    EXPECT_LT(std::max(std::abs(head.x), std::abs(head.y)), 0.3f); // the head stays over the body
}

TEST_F(DemoCharacterInEngine, IdleStartsInTheBindPose)
{
    MeshComponent mesh;
    mesh.animationNames = model.AnimationNames();
    mesh.playing = true;
    model.UpdateAnimation(mesh);
    for (const Vertex& v : model.Vertices())
        ASSERT_NEAR(glm::distance(Skinned(model, v), v.position), 0.0f, 1e-4f);
}

} // namespace
