// Drawing alike entities together changes no pixel: each scene drawn once entity by entity and
// once gathered into instanced draws gives the same picture, with and without the sun's shadow,
// and every pixel of a gathered picture still picks the entity drawn there.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/GeneratedDemo.h"
#include "render/PickPass.h"
#include "render/RenderFixture.h"
#include "tools/MeshData.h"
#include "tools/ObjWriter.h"

namespace {

using namespace Lmf;

class InstancingFixture : public LmfTest::RenderFixture {
public:
    std::string Cube()
    {
        const auto path = dir->path() / "cube.obj";
        if (!std::filesystem::exists(path)) {
            MeshData cube;
            AppendBox(cube, glm::vec3(0.0f), glm::vec3(1.0f));
            EXPECT_TRUE(WriteObj(path, cube, "Cube"));
        }
        return path.string();
    }

    std::string Texture(const char* name, LmfTest::Rgb top, LmfTest::Rgb bottom)
    {
        LmfTest::Image image = LmfTest::Image::Filled(4, 4, top);
        image.SetRow(2, bottom);
        image.SetRow(3, bottom);
        const auto path = dir->path() / name;
        LmfTest::WritePng(path, image);
        return path.string();
    }

    EntityHandle Place(EntityHandle entity, glm::vec3 position, glm::vec3 rotation, float scale)
    {
        scene.get<TransformComponent>(entity) = {position, rotation, glm::vec3(scale)};
        return entity;
    }

    // Boxes of two models, three textures and none, in varied colours and overlapping in depth,
    // interleaved so that no two alike entities follow one another.
    void MixedModelsAndTextures()
    {
        const std::string models[] = {Cube(), LmfTest::WriteFloorObj(*dir).string()};
        const std::string textures[] = {Texture("a.png", {250, 40, 40}, {40, 40, 250}), "None",
                                        Texture("b.png", {30, 200, 60}, {200, 200, 30}),
                                        Texture("c.png", {120, 120, 120}, {10, 230, 230}), ""};
        int i = 0;
        for (float x = -1.2f; x <= 1.2f; x += 0.3f)
            for (float z = -1.2f; z <= 1.2f; z += 0.4f, ++i) {
                const glm::vec3 color(0.4f + 0.07f * static_cast<float>(i % 9), 0.8f, 0.3f + 0.1f * static_cast<float>(i % 5));
                Place(AddMesh(models[i % 2], textures[i % 5], color), {x, 0.2f * static_cast<float>(i % 4), z},
                      {13.0f * x, 40.0f * z, 7.0f * static_cast<float>(i)}, 0.25f + 0.02f * static_cast<float>(i % 6));
            }
        // An entity without a material, one without a model, one whose model fails to load.
        const EntityHandle bare = scene.create();
        scene.emplace<TransformComponent>(bare, glm::vec3(0.0f, 0.4f, 0.0f));
        scene.emplace<MeshComponent>(bare, Cube());
        AddMesh("", "None");
        AddMesh((dir->path() / "missing.obj").string(), "None");
    }

    // Skinned boxes playing at different clocks among still boxes of the same and another model,
    // and a skinned model that is not playing (drawn at rest, so gathered).
    void AnimatedAmongStill()
    {
        const std::string slider = LmfTest::WriteSliderGltf(*dir, 2.0f).string();
        const std::string cube = Cube();
        const std::string texture = Texture("a.png", {250, 40, 40}, {40, 40, 250});
        for (int i = 0; i < 6; ++i) {
            const float x = -1.2f + 0.45f * static_cast<float>(i);
            const EntityHandle moving = Place(AddMesh(slider, texture, {0.9f, 0.6f, 0.3f}), {x - 1.0f, 0.0f, -0.5f},
                                              {0.0f, 15.0f * static_cast<float>(i), 0.0f}, 0.3f);
            MeshComponent& mesh = scene.get<MeshComponent>(moving);
            mesh.playing = i % 3 != 2;
            mesh.time = 0.15f * static_cast<float>(i);
            Place(AddMesh(cube, texture, {0.5f, 0.9f, 0.7f}), {x, 0.1f, 0.4f}, {0.0f, 0.0f, 20.0f}, 0.35f);
            Place(AddMesh(slider, "None", {0.2f, 0.4f, 0.9f}), {x, -0.2f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.3f);
        }
    }

    // A lattice of boxes through the view and well past it on every side, and two camera
    // markers, which edit mode draws after the meshes.
    void CulledPastTheView()
    {
        const std::string cube = Cube();
        for (float x = -6.0f; x <= 6.0f; x += 0.5f)
            for (float z = -6.0f; z <= 6.0f; z += 0.5f)
                Place(AddMesh(cube, "None", {0.5f + 0.04f * x, 0.6f, 0.5f + 0.04f * z}), {x, -0.5f, z},
                      {0.0f, 9.0f * x * z, 0.0f}, 0.3f);
        for (const glm::vec3 at : {glm::vec3(0.3f, 0.5f, 0.2f), glm::vec3(-0.5f, 0.2f, 0.6f)}) {
            const EntityHandle camera = scene.create();
            scene.emplace<TransformComponent>(camera, at, glm::vec3(30.0f, 40.0f, 0.0f));
            scene.emplace<CameraComponent>(camera).showDebug = true;
        }
    }

    std::vector<std::uint8_t> Render(bool instancing, float dt = 0.0f)
    {
        renderer->SetInstancing(instancing);
        RenderScene(kCamera, SceneState::Edit, dt);
        return ReadAll();
    }

    const CameraMatrices kCamera = LookAt({0.5f, 2.2f, 2.6f}, {0.0f, 0.0f, 0.0f});
};

struct InstancingScene {
    const char* name;
    void (InstancingFixture::*build)();
    bool shadows;
};

class InstancingTest : public InstancingFixture, public ::testing::WithParamInterface<InstancingScene> {};

TEST_P(InstancingTest, GatheredDrawsGiveThePictureOfSingleDraws)
{
    (this->*GetParam().build)();
    environment.shadows = GetParam().shadows;
    environment.sunDir = {0.4f, -1.0f, 0.3f};
    RenderScene(kCamera); // loads every file, so both pictures below start from the same caches

    const std::vector<std::uint8_t> single = Render(false);
    const std::vector<std::uint8_t> gathered = Render(true);
    EXPECT_TRUE(single == gathered) << "gathering changed the picture";
    // Not an empty picture: at least a tenth differs from the sky.
    const LmfTest::Rgb sky = LmfTest::ToRgb(environment.skyColor);
    int covered = 0;
    for (std::size_t i = 0; i < gathered.size(); i += 3)
        covered += LmfTest::NearRgb({gathered[i], gathered[i + 1], gathered[i + 2]}, sky, 0) ? 0 : 1;
    EXPECT_GT(covered, kSize * kSize / 10);

    // Clocks advance the same way either way; the pictures still agree a step later.
    std::vector<float> clocks;
    scene.view<MeshComponent>().each([&](EntityHandle, MeshComponent& mesh) { clocks.push_back(mesh.time); });
    const std::vector<std::uint8_t> singleLater = Render(false, 0.1f);
    std::vector<float> singleClocks;
    scene.view<MeshComponent>().each([&](EntityHandle, MeshComponent& mesh) { singleClocks.push_back(mesh.time); });
    std::size_t i = 0;
    scene.view<MeshComponent>().each([&](EntityHandle, MeshComponent& mesh) { mesh.time = clocks[i++]; });
    const std::vector<std::uint8_t> gatheredLater = Render(true, 0.1f);
    std::vector<float> gatheredClocks;
    scene.view<MeshComponent>().each([&](EntityHandle, MeshComponent& mesh) { gatheredClocks.push_back(mesh.time); });
    EXPECT_EQ(singleClocks, gatheredClocks);
    EXPECT_TRUE(singleLater == gatheredLater) << "gathering changed the picture of a later frame";
    SaveScreenshot(std::filesystem::temp_directory_path() /
                   (std::string("lumenforge_instancing_") + GetParam().name + ".png"));
}

const InstancingScene kScenes[] = {
    {"MixedModelsAndTextures", &InstancingFixture::MixedModelsAndTextures, false},
    {"AnimatedAmongStill", &InstancingFixture::AnimatedAmongStill, false},
    {"CulledPastTheView", &InstancingFixture::CulledPastTheView, false},
    {"MixedModelsAndTexturesInShadow", &InstancingFixture::MixedModelsAndTextures, true},
    {"AnimatedAmongStillInShadow", &InstancingFixture::AnimatedAmongStill, true},
};

INSTANTIATE_TEST_SUITE_P(Scenes, InstancingTest, ::testing::ValuesIn(kScenes), LmfTest::RowName());

using InstancingEditTest = InstancingFixture;

// The gathering is made anew each pass: a moved, recoloured, retextured or removed entity shows
// in the very next picture.
TEST_F(InstancingEditTest, AnEditShowsInTheNextPass)
{
    MixedModelsAndTextures();
    RenderScene(kCamera);
    const std::vector<std::function<void()>> edits = {
        [&] { scene.view<TransformComponent, MeshComponent>().each([](EntityHandle, TransformComponent& t, MeshComponent&) { t.position.x += 0.05f; }); },
        [&] { scene.view<MeshComponent>().each([](EntityHandle, MeshComponent& mesh) { mesh.color = {0.1f, 0.9f, 0.2f}; }); },
        [&] { scene.view<MaterialComponent>().each([](EntityHandle, MaterialComponent& material) { material.texturePath = "None"; }); },
        [&] {
            EntityHandle first = kNullEntity;
            scene.view<MeshComponent>().each([&](EntityHandle entity, MeshComponent&) {
                if (IsNull(first))
                    first = entity;
            });
            scene.destroy(first);
        },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i]();
        const std::vector<std::uint8_t> gathered = Render(true);
        EXPECT_TRUE(gathered == Render(false)) << "edit " << i;
    }
}

// The pick pass draws entity by entity; the scene pass's gathered picture must agree with it at
// every pixel.
TEST_F(InstancingEditTest, EveryPixelOfAGatheredPicturePicksTheEntityDrawnThere)
{
    environment.ambientStrength = 1.0f;
    environment.sunColor = glm::vec3(0.0f);
    environment.skyColor = glm::vec3(1.0f, 1.0f, 0.0f);
    const std::string cube = Cube();
    std::map<LmfTest::Rgb, EntityHandle> byColor;
    int i = 0;
    for (float x = -1.0f; x <= 1.0f; x += 0.4f)
        for (float z = -1.0f; z <= 1.0f; z += 0.4f, ++i) {
            const glm::vec3 color(static_cast<float>(i % 6) / 5.0f, static_cast<float>(i / 6) / 5.0f, 0.5f);
            const EntityHandle entity = Place(AddMesh(cube, "None", color), {x, 0.15f * static_cast<float>(i % 3), z},
                                              {0.0f, 11.0f * static_cast<float>(i), 0.0f}, 0.45f);
            byColor[LmfTest::ToRgb(color)] = entity;
        }
    const std::vector<std::uint8_t> picture = Render(true);
    PickPass pickPass;
    int mismatches = 0;
    // Every other pixel each way, each pick a whole pass of the scene: a quarter of the image,
    // its edges between boxes among them, in a quarter of the time.
    for (int y = 0; y < kSize; y += 2)
        for (int x = (y / 2) % 2; x < kSize; x += 2) {
            const std::size_t at = static_cast<std::size_t>((y * kSize + x) * 3);
            const auto found = byColor.find({picture[at], picture[at + 1], picture[at + 2]});
            const EntityHandle expected = found == byColor.end() ? kNullEntity : found->second;
            if (pickPass.Pick(*renderer, scene, kCamera, glm::ivec2(kSize), {x, y}) != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
        }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
