// Real content through the whole pass: a textured OBJ box, an animated glTF character and a sky
// image, from the generated demo in every clone and from the shared third-party assets where
// they are present. Screenshots go to the temp folder for a look.
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "render/RenderFixture.h"
#include "tests/demo/GeneratedDemo.h"

namespace {

struct Content {
    const char* name;
    LmfTest::RowFile box, boxTexture, character, sky;
    glm::vec3 boxPosition;
    float boxScale;
    int characterAnimation; // one that moves
    float characterScale;
};

class RealContentTest : public LmfTest::RenderFixture, public ::testing::WithParamInterface<Content> {};

TEST_P(RealContentTest, TexturedBoxAndAnimatedCharacterInFrontOfASky)
{
    const Content& content = GetParam();
    LMF_REQUIRE_ROW_FILE(box, content.box);
    LMF_REQUIRE_ROW_FILE(boxTexture, content.boxTexture);
    LMF_REQUIRE_ROW_FILE(character, content.character);
    LMF_REQUIRE_ROW_FILE(sky, content.sky);

    framebuffer->Release();
    framebuffer->Create(kSize * 8, kSize * 6);
    environment.skyTexture = sky.string();
    const Lmf::EntityHandle boxEntity = AddMesh(box.string(), boxTexture.string());
    Lmf::TransformComponent& boxTransform = scene.get<Lmf::TransformComponent>(boxEntity);
    boxTransform.scale = glm::vec3(content.boxScale);
    boxTransform.position = content.boxPosition;
    const Lmf::EntityHandle man = AddMesh(character.string());
    scene.get<Lmf::TransformComponent>(man).position = {1.2f, 0.0f, 0.0f};
    scene.get<Lmf::TransformComponent>(man).scale = glm::vec3(content.characterScale);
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
    manMesh.animationIndex = content.characterAnimation;
    manMesh.playing = true;

    const std::string shots = std::string("lumenforge_render_real_") + content.name;
    render(0.1f);
    const std::vector<std::uint8_t> first = ReadAll();
    SaveScreenshot(std::filesystem::temp_directory_path() / (shots + "_a.png"));
    render(0.4f);
    const std::vector<std::uint8_t> later = ReadAll();
    SaveScreenshot(std::filesystem::temp_directory_path() / (shots + "_b.png"));

    EXPECT_NE(first, later) << "the character should move between the two frames";
    EXPECT_GT(manMesh.time, 0.0f);
    EXPECT_TRUE(renderer->HasLoadedTexture(boxTexture.string()));
    EXPECT_EQ(renderer->LoadedModelCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Content, RealContentTest,
    ::testing::Values(Content{"Demo",
                              {"assets/models/crate.obj"},
                              {"assets/textures/crate.png"},
                              {"assets/models/character.gltf"},
                              {"assets/textures/sky.png"},
                              {-1.3f, 0.5f, 0.0f},
                              1.0f,
                              1, // Walk
                              0.7f},
                      // The shared box spans x 5.5..8.5, y 0..3; its sky is an HDR image.
                      Content{"Shared",
                              {nullptr, "cube.obj"},
                              {nullptr, "cube_diffuse.png"},
                              {nullptr, "greenman.glb"},
                              {nullptr, "dresden_square_1k.hdr"},
                              {-4.3f, 0.0f, 0.0f},
                              0.4f,
                              2, // 2_move
                              0.7f}),
    LmfTest::RowName());

struct AnimatedModel {
    const char* name;
    LmfTest::RowFile file;
    std::vector<std::string> animations;
};

class CachedModelTest : public LmfTest::RenderFixture, public ::testing::WithParamInterface<AnimatedModel> {};

// Animation names are not saved with a scene, so every entity drawing a cached model must get
// them, or a reloaded character could never be animated or opened in the animation editor.
TEST_P(CachedModelTest, EveryEntityOfACachedModelGetsItsAnimationNames)
{
    LMF_REQUIRE_ROW_FILE(path, GetParam().file);
    const Lmf::EntityHandle first = AddMesh(path.string());
    const Lmf::EntityHandle second = AddMesh(path.string());
    const Lmf::EntityHandle ownList = AddMesh(path.string());
    scene.get<Lmf::MeshComponent>(ownList).animationNames = {"Mine"};

    const glm::vec2 size(framebuffer->Width(), framebuffer->Height());
    Lmf::BeginScenePass(*framebuffer, size);
    Lmf::DrawScenePass(*renderer, scene, environment, Lmf::SceneState::Edit, size,
                       LookAt({0.0f, 2.0f, 5.0f}, {0.0f, 1.0f, 0.0f}), 0.0f);

    const std::vector<std::string>& names = GetParam().animations;
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(first).animationNames, names);
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(second).animationNames, names);
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(ownList).animationNames, std::vector<std::string>{"Mine"});
    EXPECT_EQ(renderer->LoadedModelCount(), 1u);

    // A scene reload makes new entities; the model stays cached and they still get the names.
    scene.clear();
    const Lmf::EntityHandle reloaded = AddMesh(path.string());
    Lmf::DrawScenePass(*renderer, scene, environment, Lmf::SceneState::Edit, size,
                       LookAt({0.0f, 2.0f, 5.0f}, {0.0f, 1.0f, 0.0f}), 0.0f);
    EXPECT_EQ(scene.get<Lmf::MeshComponent>(reloaded).animationNames, names);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CachedModelTest,
    ::testing::Values(AnimatedModel{"DemoCharacter", {"assets/models/character.gltf"}, {"Idle", "Walk", "Wave"}},
                      AnimatedModel{"Greenman", {nullptr, "greenman.glb"}, {"0_pose", "1_idle", "2_move", "3_attack"}}),
    LmfTest::RowName());

} // namespace
