// Third-party content through the whole pass: a textured OBJ, an animated glTF character and an
// HDR sky. Screenshots go to the temp folder for a look.
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "render/RenderFixture.h"

namespace {

class RealContentTest : public LmfTest::RenderFixture {};

TEST_F(RealContentTest, TexturedCubeAndAnimatedCharacterInFrontOfAnHdrSky)
{
    LMF_REQUIRE_SHARED_ASSET(cube, "cube.obj");
    LMF_REQUIRE_SHARED_ASSET(cubeTexture, "cube_diffuse.png");
    LMF_REQUIRE_SHARED_ASSET(greenman, "greenman.glb");
    LMF_REQUIRE_SHARED_ASSET(sky, "dresden_square_1k.hdr");

    framebuffer->Release();
    framebuffer->Create(kSize * 8, kSize * 6);
    environment.skyTexture = sky.string();
    const Lmf::EntityHandle box = AddMesh(cube.string(), cubeTexture.string());
    Lmf::TransformComponent& boxTransform = scene.get<Lmf::TransformComponent>(box);
    boxTransform.scale = glm::vec3(0.4f); // the file's box spans x 5.5..8.5, y 0..3
    boxTransform.position = {-4.3f, 0.0f, 0.0f};
    const Lmf::EntityHandle man = AddMesh(greenman.string());
    scene.get<Lmf::TransformComponent>(man).position = {1.2f, 0.0f, 0.0f};
    scene.get<Lmf::TransformComponent>(man).scale = glm::vec3(0.7f);
    const Lmf::EntityHandle light = scene.create();
    scene.emplace<Lmf::TransformComponent>(light).position = {0.0f, 2.0f, 2.0f};
    scene.emplace<Lmf::PointLightComponent>(light);

    const glm::vec2 size(framebuffer->Width(), framebuffer->Height());
    auto render = [&](float dt) {
        Lmf::CameraMatrices camera = LookAt({0.0f, 2.2f, 5.0f}, {0.0f, 0.6f, 0.0f});
        camera.projection = glm::perspective(glm::radians(45.0f), size.x / size.y, 0.1f, 1000.0f);
        Lmf::BeginScenePass(*framebuffer, size);
        Lmf::DrawScenePass(*renderer, scene, environment, Lmf::SceneState::Edit, size, camera, dt);
    };
    render(0.0f); // loads everything and fills in the animation names
    Lmf::MeshComponent& manMesh = scene.get<Lmf::MeshComponent>(man);
    ASSERT_FALSE(manMesh.animationNames.empty());
    manMesh.animationIndex = 2; // 2_move
    manMesh.playing = true;

    render(0.1f);
    const std::vector<std::uint8_t> first = ReadAll();
    SaveScreenshot(std::filesystem::temp_directory_path() / "lumenforge_render_real_a.png");
    render(0.4f);
    const std::vector<std::uint8_t> later = ReadAll();
    SaveScreenshot(std::filesystem::temp_directory_path() / "lumenforge_render_real_b.png");

    EXPECT_NE(first, later) << "the character should move between the two frames";
    EXPECT_GT(manMesh.time, 0.0f);
    EXPECT_TRUE(renderer->HasLoadedTexture(cubeTexture.string()));
    EXPECT_EQ(renderer->LoadedModelCount(), 2u);
}

} // namespace

namespace {

// Animation names are not saved with a scene, so every entity drawing a cached model must get
// them, or a reloaded character could never be animated or opened in the animation editor.
TEST_F(RealContentTest, EveryEntityOfACachedModelGetsItsAnimationNames)
{
    LMF_REQUIRE_SHARED_ASSET(greenman, "greenman.glb");
    const Lmf::EntityHandle first = AddMesh(greenman.string());
    const Lmf::EntityHandle second = AddMesh(greenman.string());
    const Lmf::EntityHandle ownList = AddMesh(greenman.string());
    scene.get<Lmf::MeshComponent>(ownList).animationNames = {"Mine"};

    const glm::vec2 size(framebuffer->Width(), framebuffer->Height());
    Lmf::BeginScenePass(*framebuffer, size);
    Lmf::DrawScenePass(*renderer, scene, environment, Lmf::SceneState::Edit, size,
                       LookAt({0.0f, 2.0f, 5.0f}, {0.0f, 1.0f, 0.0f}), 0.0f);

    const std::vector<std::string> names = {"0_pose", "1_idle", "2_move", "3_attack"};
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(first).animationNames, names);
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(second).animationNames, names);
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(ownList).animationNames, std::vector<std::string>{"Mine"});
    EXPECT_EQ(renderer->LoadedModelCount(), 1u);

    // A scene reload makes new entities; the model stays cached and they still get the names.
    scene.clear();
    const Lmf::EntityHandle reloaded = AddMesh(greenman.string());
    Lmf::DrawScenePass(*renderer, scene, environment, Lmf::SceneState::Edit, size,
                       LookAt({0.0f, 2.0f, 5.0f}, {0.0f, 1.0f, 0.0f}), 0.0f);
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(reloaded).animationNames, names);
}

} // namespace
