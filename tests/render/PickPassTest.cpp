// Picking against the scene pass's own picture: skinned characters in a posed frame, drawn in
// flat colours, and every pixel's pick compared with the entity whose colour the pass put there.
#include <algorithm>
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

} // namespace
