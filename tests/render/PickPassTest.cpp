// Picking against the scene pass's own picture: skinned characters in a posed frame, drawn in
// flat colours, and every pixel's pick compared with the entity whose colour the pass put there.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "demo/GeneratedDemo.h"
#include "render/PickPass.h"
#include "render/RenderFixture.h"

namespace {

using namespace Lmf;
using LmfTest::Rgb;

struct PosedModel {
    const char* name;
    LmfTest::RowFile file;
    // Two instances, each at its own animation and clock, so one shared palette serves two poses.
    int frontAnimation;
    float frontTime;
    int backAnimation;
    float backTime;
};

void PrintTo(const PosedModel& model, std::ostream* out) { *out << model.name; }

const PosedModel kModels[] = {
    {"DemoCharacterWalkingAndWaving", {"assets/models/character.gltf", nullptr}, 1, 0.3f, 2, 0.6f},
    {"RobotDancingAndPunching", {nullptr, "robot.glb"}, 0, 0.7f, 5, 0.4f},
};

const Rgb kSky{255, 255, 0};
const glm::vec3 kColors[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

class PickPassTest : public LmfTest::RenderFixture, public ::testing::WithParamInterface<PosedModel> {
protected:
    static constexpr int kImage = 64;

    void SetUp() override
    {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        framebuffer->Create(kImage, kImage);
        // Flat colours: full ambient light and no sun, so each entity shows exactly its colour.
        environment.ambientStrength = 1.0f;
        environment.sunColor = glm::vec3(0.0f);
        environment.skyColor = glm::vec3(1.0f, 1.0f, 0.0f);
    }

    // A scene pass of dt, then the entity each pixel's colour says is there (null: sky).
    std::vector<EntityHandle> DrawnEntities(const CameraMatrices& camera, float dt,
                                            const std::map<Rgb, EntityHandle>& byColor)
    {
        BeginScenePass(*framebuffer, glm::vec2(kImage));
        DrawScenePass(*renderer, scene, environment, SceneState::Edit, glm::vec2(kImage), camera, dt);
        const std::vector<std::uint8_t> pixels = ReadAll();
        std::vector<EntityHandle> drawn;
        for (std::size_t i = 0; i < pixels.size(); i += 3) {
            const Rgb color{pixels[i], pixels[i + 1], pixels[i + 2]};
            const auto found = byColor.find(color);
            EXPECT_TRUE(color == kSky || found != byColor.end()) << "a colour no entity has at pixel " << i / 3;
            drawn.push_back(found != byColor.end() ? found->second : kNullEntity);
        }
        return drawn;
    }
};

TEST_P(PickPassTest, EveryPixelPicksTheEntityTheScenePassDrewThere)
{
    LMF_REQUIRE_ROW_FILE(file, GetParam().file);

    // Two posed instances of the model, the second turned and partly behind the first, on a floor.
    const EntityHandle front = AddMesh(file.string(), "None", kColors[0]);
    const EntityHandle back = AddMesh(file.string(), "None", kColors[1]);
    const EntityHandle floor = AddMesh(LmfTest::WriteFloorObj(*dir).string(), "None", kColors[2]);
    RenderScene(TopDown()); // loads the model
    const std::optional<Box> bounds = renderer->ModelBounds(file.string());
    ASSERT_TRUE(bounds);
    const glm::vec3 extent = bounds->max - bounds->min;
    const glm::vec3 centre = (bounds->min + bounds->max) * 0.5f;
    scene.get<TransformComponent>(back) = {{0.3f * extent.x, 0.0f, -0.4f * extent.z}, {0.0f, 35.0f, 0.0f}, glm::vec3(1.0f)};
    scene.get<TransformComponent>(floor).scale = glm::vec3(extent.y);
    const std::map<Rgb, EntityHandle> byColor = {
        {LmfTest::ToRgb(kColors[0]), front}, {LmfTest::ToRgb(kColors[1]), back}, {LmfTest::ToRgb(kColors[2]), floor}};
    const CameraMatrices camera =
        LookAt(centre + glm::normalize(glm::vec3(0.3f, 0.25f, 1.0f)) * (2.0f * std::max({extent.x, extent.y, extent.z})), centre);

    // The pose must show, or the comparison below could not tell skinning from none.
    const std::vector<EntityHandle> bindPose = DrawnEntities(camera, 0.0f, byColor);
    for (const auto& [entity, animation, time] :
         {std::tuple{front, GetParam().frontAnimation, GetParam().frontTime},
          std::tuple{back, GetParam().backAnimation, GetParam().backTime}}) {
        MeshComponent& mesh = scene.get<MeshComponent>(entity);
        ASSERT_GT(static_cast<int>(mesh.animationNames.size()), animation);
        mesh.animationIndex = animation;
        mesh.time = time;
        mesh.playing = true;
    }
    const std::vector<EntityHandle> drawn = DrawnEntities(camera, 0.05f, byColor);
    EXPECT_GT(std::inner_product(drawn.begin(), drawn.end(), bindPose.begin(), 0, std::plus<>(), std::not_equal_to<>()),
              20);
    for (const EntityHandle entity : {front, back, floor})
        EXPECT_GT(std::count(drawn.begin(), drawn.end(), entity), 20) << "every entity shows";
    const float frontClock = scene.get<MeshComponent>(front).time;
    const std::vector<std::uint8_t> picture = ReadAll();

    PickPass pickPass;
    int mismatches = 0;
    for (int y = 0; y < kImage; ++y) {
        for (int x = 0; x < kImage; ++x) {
            const EntityHandle picked = pickPass.Pick(*renderer, scene, camera, glm::ivec2(kImage), {x, y});
            const EntityHandle expected = drawn[static_cast<std::size_t>(y * kImage + x)];
            if (picked != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") picks " << static_cast<std::uint32_t>(picked)
                              << ", the scene pass drew " << static_cast<std::uint32_t>(expected);
        }
    }
    EXPECT_EQ(mismatches, 0);

    // Picking neither advances a clock nor touches the scene image, and leaves the window bound.
    EXPECT_EQ(scene.get<MeshComponent>(front).time, frontClock);
    EXPECT_EQ(ReadAll(), picture);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    SaveScreenshot(std::filesystem::temp_directory_path() /
                   (std::string("lumenforge_pick_") + GetParam().name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(PosedModels, PickPassTest, ::testing::ValuesIn(kModels), LmfTest::RowName());

using PickPassEdgeTest = LmfTest::RenderFixture;

TEST_F(PickPassEdgeTest, PixelsOffTheImageAndTheSkyPickNothing)
{
    const EntityHandle floor = AddMesh(LmfTest::WriteFloorObj(*dir).string());
    scene.get<TransformComponent>(floor).scale = glm::vec3(0.5f); // leaves sky around it
    RenderScene(TopDown());
    PickPass pickPass;
    const glm::ivec2 size(kSize);
    EXPECT_EQ(pickPass.Pick(*renderer, scene, TopDown(), size, size / 2), floor);
    for (const glm::ivec2 pixel : {glm::ivec2(0, 0), glm::ivec2(-1, 32), glm::ivec2(32, kSize), glm::ivec2(kSize, 0)})
        EXPECT_EQ(pickPass.Pick(*renderer, scene, TopDown(), size, pixel), kNullEntity)
            << pixel.x << ", " << pixel.y;
}

// The depth a pick reads back puts the pixel on the surface drawn there, as a model dropped on
// the scene view lands; the sky gives the far plane and no entity.
TEST_F(PickPassEdgeTest, TheDepthUnderAPixelLiesOnTheSurfaceDrawnThere)
{
    const EntityHandle floor = AddMesh(LmfTest::WriteFloorObj(*dir).string());
    scene.get<TransformComponent>(floor).position = {0.2f, 0.7f, -0.1f};
    const CameraMatrices camera = LookAt({0.0f, 3.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    RenderScene(camera);
    PickPass pickPass;
    const glm::mat4 inverse = glm::inverse(camera.projection * camera.view);
    int onFloor = 0;
    for (int y = 0; y < kSize; y += 7) {
        for (int x = 0; x < kSize; x += 7) {
            const PickHit hit = pickPass.PickAt(*renderer, scene, camera, glm::ivec2(kSize), {x, y});
            if (hit.entity == kNullEntity) {
                EXPECT_EQ(hit.depth, 1.0f) << x << ", " << y;
                continue;
            }
            ++onFloor;
            EXPECT_EQ(hit.entity, floor);
            const glm::vec2 ndc = (glm::vec2(x, y) + 0.5f) / static_cast<float>(kSize) * 2.0f - 1.0f;
            const glm::vec4 point = inverse * glm::vec4(ndc, hit.depth * 2.0f - 1.0f, 1.0f);
            const glm::vec3 world = glm::vec3(point) / point.w;
            EXPECT_NEAR(world.y, 0.7f, 0.01f) << x << ", " << y;
            EXPECT_LE(std::abs(world.x - 0.2f), 1.02f);
            EXPECT_LE(std::abs(world.z + 0.1f), 1.02f);
        }
    }
    EXPECT_GT(onFloor, 10);
    EXPECT_EQ(pickPass.PickAt(*renderer, scene, camera, glm::ivec2(kSize), {0, kSize - 1}).entity, kNullEntity)
        << "the top left corner is sky";
}

// A camera marker's lines are one pixel wide: a click within 3 pixels of them picks the camera,
// over the mesh or sky under the click. A line hidden behind a mesh is not drawn and picks
// nothing; a marker that is not shown picks nothing.
TEST_F(PickPassEdgeTest, ClicksNearACameraMarkersDrawnLinesPickItsCamera)
{
    const auto addCamera = [&](glm::vec3 position, glm::vec3 rotation, bool shown) {
        const EntityHandle entity = scene.create();
        scene.emplace<TransformComponent>(entity, position, rotation);
        scene.emplace<CameraComponent>(entity).showDebug = shown;
        return entity;
    };
    // Flat colours, so each pixel tells which mesh is there.
    environment.ambientStrength = 1.0f;
    environment.sunColor = glm::vec3(0.0f);
    environment.skyColor = glm::vec3(1.0f, 1.0f, 0.0f);
    const std::string quad = LmfTest::WriteFloorObj(*dir).string();
    const EntityHandle floor = AddMesh(quad, "None", kColors[0]);
    const EntityHandle shown = addCamera({0.3f, 0.5f, 0.2f}, {30.0f, 40.0f, 0.0f}, true);
    addCamera({-0.6f, 0.5f, -0.5f}, {0.0f, 0.0f, 0.0f}, false); // drawn nowhere, so picked nowhere
    const EntityHandle cover = AddMesh(quad, "None", kColors[2]); // over part of the shown marker
    scene.get<TransformComponent>(cover) = {{0.3f, 1.0f, 0.25f}, glm::vec3(0.0f), glm::vec3(0.12f)};

    // The marker's drawn pixels are where the picture changes when it is shown.
    const auto markerPixels = [&] {
        RenderScene(TopDown());
        const std::vector<std::uint8_t> with = ReadAll();
        scene.get<CameraComponent>(shown).showDebug = false;
        RenderScene(TopDown());
        const std::vector<std::uint8_t> without = ReadAll();
        scene.get<CameraComponent>(shown).showDebug = true;
        std::vector<bool> marker;
        for (std::size_t i = 0; i < with.size(); i += 3)
            marker.push_back(!std::equal(&with[i], &with[i] + 3, &without[i]));
        return marker;
    };
    const std::vector<bool> marker = markerPixels();
    const std::vector<std::uint8_t> picture = ReadAll(); // the meshes alone, colours told apart below
    scene.get<TransformComponent>(cover).position.y = -1.0f; // under the floor
    const std::vector<bool> uncovered = markerPixels();
    scene.get<TransformComponent>(cover).position.y = 1.0f;
    ASSERT_GT(std::count(uncovered.begin(), uncovered.end(), true), std::count(marker.begin(), marker.end(), true) + 5)
        << "the cover hides too little of the marker";

    const std::map<Rgb, EntityHandle> byColor = {
        {kSky, kNullEntity}, {LmfTest::ToRgb(kColors[0]), floor}, {LmfTest::ToRgb(kColors[2]), cover}};
    const auto meshAt = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y * kSize + x) * 3;
        const auto found = byColor.find({picture[i], picture[i + 1], picture[i + 2]});
        EXPECT_NE(found, byColor.end()) << "a colour no mesh has at " << x << ", " << y;
        return found != byColor.end() ? found->second : kNullEntity;
    };
    PickPass pickPass;
    int nearLines = 0, onOtherThings = 0, mismatches = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            int nearest = 100;
            for (int v = std::max(0, y - 3); v <= std::min(kSize - 1, y + 3); ++v)
                for (int u = std::max(0, x - 3); u <= std::min(kSize - 1, x + 3); ++u)
                    if (marker[static_cast<std::size_t>(v * kSize + u)])
                        nearest = std::min(nearest, (u - x) * (u - x) + (v - y) * (v - y));
            const bool near = nearest <= 9;
            nearLines += near;
            onOtherThings += near && nearest > 0;
            const EntityHandle expected = near ? shown : meshAt(x, y);
            const EntityHandle picked = pickPass.Pick(*renderer, scene, TopDown(), glm::ivec2(kSize), {x, y});
            if (picked != expected && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") picks " << static_cast<std::uint32_t>(picked)
                              << ", expected " << static_cast<std::uint32_t>(expected);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(onOtherThings, 50) << "clicks beside the lines are the point";
    EXPECT_LT(nearLines, kSize * kSize / 2) << "the marker should leave most of the picture to the meshes";
    RenderScene(TopDown());
    SaveScreenshot(std::filesystem::temp_directory_path() / "lumenforge_pick_camera_marker.png");
}

} // namespace
