// The sun's shadow, by regions of the picture: a box over a floor darkens exactly the floor it
// hides from the sun, a resting box leaves no lit gap along its foot, nothing else changes by a
// single step (no acne), and shadows off give the picture a scene without the setting always had.

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "render/RenderFixture.h"
#include "render/SunShadow.h"
#include "scene/EnvironmentFile.h"
#include "tools/MeshData.h"
#include "tools/ObjWriter.h"

namespace {

using namespace Lmf;

// Where a ray from origin along direction first meets the box, if it does.
std::optional<float> RayHitsBox(glm::vec3 origin, glm::vec3 direction, const Box& box)
{
    float nearest = 0.0f;
    float farthest = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(direction[axis]) < 1e-8f) {
            if (origin[axis] < box.min[axis] || origin[axis] > box.max[axis])
                return std::nullopt;
            continue;
        }
        float a = (box.min[axis] - origin[axis]) / direction[axis];
        float b = (box.max[axis] - origin[axis]) / direction[axis];
        if (a > b)
            std::swap(a, b);
        nearest = std::max(nearest, a);
        farthest = std::min(farthest, b);
        if (nearest > farthest)
            return std::nullopt;
    }
    return nearest;
}

Box Grown(const Box& box, float by) { return {box.min - by, box.max + by}; }

class SunShadowTest : public LmfTest::RenderFixture {
protected:
    static constexpr int kImage = 128;

    void SetUp() override
    {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        framebuffer->Create(kImage, kImage);
        environment.sunDir = {0.6f, -1.0f, 0.25f};
        environment.ambientStrength = 0.2f;
        const EntityHandle floor = AddMesh(LmfTest::WriteFloorObj(*dir).string(), "None", {0.8f, 0.8f, 0.8f});
        scene.get<TransformComponent>(floor).scale = glm::vec3(3.0f);
    }

    // A box of the given corners, drawn from a unit cube.
    void AddBox(const Box& box)
    {
        const auto path = dir->path() / "cube.obj";
        if (!std::filesystem::exists(path)) {
            MeshData cube;
            AppendBox(cube, glm::vec3(0.0f), glm::vec3(1.0f));
            ASSERT_TRUE(WriteObj(path, cube, "Cube"));
        }
        const EntityHandle entity = AddMesh(path.string(), "None", {0.9f, 0.3f, 0.2f});
        scene.get<TransformComponent>(entity) = {(box.min + box.max) * 0.5f, glm::vec3(0.0f), box.max - box.min};
        boxes.push_back(box);
    }

    std::vector<std::uint8_t> Render(bool shadows)
    {
        environment.shadows = shadows;
        BeginScenePass(*framebuffer, glm::vec2(kImage));
        DrawScenePass(*renderer, scene, environment, SceneState::Edit, glm::vec2(kImage), camera, 0.0f);
        return ReadAll();
    }

    // Where a pixel's centre sees the floor (y = 0), if it sees it past every box.
    std::optional<glm::vec3> FloorAt(int x, int y, float boxMargin) const
    {
        const glm::mat4 toWorld = glm::inverse(camera.projection * camera.view);
        const glm::vec2 ndc = (glm::vec2(x, y) + 0.5f) / static_cast<float>(kImage) * 2.0f - 1.0f;
        const glm::vec4 a = toWorld * glm::vec4(ndc, -1.0f, 1.0f);
        const glm::vec4 b = toWorld * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 eye = glm::vec3(a) / a.w;
        const glm::vec3 along = glm::normalize(glm::vec3(b) / b.w - eye);
        if (along.y >= 0.0f)
            return std::nullopt;
        for (const Box& box : boxes)
            if (RayHitsBox(eye, along, Grown(box, boxMargin)))
                return std::nullopt;
        const glm::vec3 floor = eye + along * (-eye.y / along.y);
        if (std::abs(floor.x) > 2.9f || std::abs(floor.z) > 2.9f)
            return std::nullopt;
        return floor;
    }

    // Whether the sun reaches a floor point past a box grown (or shrunk) by margin.
    bool SunBlocked(glm::vec3 floor, float margin) const
    {
        const glm::vec3 toSun = -glm::normalize(environment.sunDir);
        for (const Box& box : boxes)
            if (RayHitsBox(floor + toSun * 1e-4f, toSun, Grown(box, margin)))
                return true;
        return false;
    }

    static int Brightness(const std::vector<std::uint8_t>& picture, int x, int y)
    {
        const std::size_t at = static_cast<std::size_t>((y * kImage + x) * 3);
        return picture[at] + picture[at + 1] + picture[at + 2];
    }

    // Shadows on against off: well inside the boxes' shadows the floor is as dark as with no sun,
    // well outside not a step darker, and the boxes and the sky unchanged; the edges between are
    // filtered over a few texels of the map.
    void ExpectShadowsExactlyBehindTheBoxes(const char* name)
    {
        const std::vector<std::uint8_t> unlit = Render(false);
        const std::vector<std::uint8_t> shadowed = Render(true);
        Save(name);
        // The sun's share of the floor's brightness, which the shadow takes away.
        const float sunShare = std::max(glm::dot(glm::vec3(0.0f, 1.0f, 0.0f), -glm::normalize(environment.sunDir)), 0.0f);
        int inShadow = 0, lit = 0;
        for (int y = 0; y < kImage; ++y)
            for (int x = 0; x < kImage; ++x) {
                const int before = Brightness(unlit, x, y), after = Brightness(shadowed, x, y);
                const auto floor = FloorAt(x, y, 0.02f);
                if (!floor) {
                    // The boxes' faces towards the sun are not shadowed, the sky never is.
                    if (!FloorAt(x, y, -0.02f)) {
                        EXPECT_EQ(after, before) << "pixel (" << x << ", " << y << ") of a box or the sky";
                    }
                    continue;
                }
                if (SunBlocked(*floor, -0.06f)) {
                    ++inShadow;
                    EXPECT_LT(after, before - static_cast<int>(0.8f * sunShare * 0.8f * 255.0f * 3.0f))
                        << "pixel (" << x << ", " << y << ") should be in the shadow";
                } else if (!SunBlocked(*floor, 0.06f)) {
                    ++lit;
                    EXPECT_EQ(after, before) << "pixel (" << x << ", " << y << ") should be lit";
                }
            }
        EXPECT_GT(inShadow, 100);
        EXPECT_GT(lit, 2000);
    }

    void Save(const char* name) const
    {
        SaveScreenshot(std::filesystem::temp_directory_path() / (std::string("lumenforge_shadow_") + name + ".png"));
    }

    CameraMatrices camera{glm::lookAt(glm::vec3(0.0f, 3.2f, 2.4f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f)),
                          glm::perspective(glm::radians(45.0f), 1.0f, 0.1f, 100.0f)};
    std::vector<Box> boxes;
};

TEST_F(SunShadowTest, ABoxAboveTheFloorDarkensTheFloorUnderItAndNothingElse)
{
    AddBox({{-0.5f, 0.7f, -0.4f}, {0.1f, 1.1f, 0.3f}});
    ExpectShadowsExactlyBehindTheBoxes("box_above_floor");
}

// A skinned model casts where its pose puts it, not where its imported vertices lie.
TEST_F(SunShadowTest, ASkinnedModelCastsItsShadowInItsPose)
{
    // At 0.5 s the slider has moved its box 2.5 of its units, 1.0 in the world, to the middle.
    const EntityHandle slider = AddMesh(LmfTest::WriteSliderGltf(*dir, 5.0f).string(), "None", {0.3f, 0.6f, 0.9f});
    scene.get<TransformComponent>(slider) = {{-1.0f, 0.8f, 0.0f}, glm::vec3(0.0f), glm::vec3(0.4f)};
    MeshComponent& mesh = scene.get<MeshComponent>(slider);
    mesh.playing = true;
    mesh.time = 0.5f;
    boxes.push_back({{-0.2f, 0.6f, -0.2f}, {0.2f, 1.0f, 0.2f}});
    ExpectShadowsExactlyBehindTheBoxes("skinned_in_pose");
}

// Where the box stands on the floor, the floor beside its foot on the side away from the sun is
// in the shadow right up to the box: the map's bias leaves no lit line between them.
TEST_F(SunShadowTest, ABoxRestingOnTheFloorLeavesNoLitGapAtItsFoot)
{
    AddBox({{-0.4f, 0.0f, -0.4f}, {0.4f, 0.6f, 0.4f}});
    const std::vector<std::uint8_t> unlit = Render(false);
    const std::vector<std::uint8_t> shadowed = Render(true);
    Save("box_on_floor");

    const float sunShare = std::max(glm::dot(glm::vec3(0.0f, 1.0f, 0.0f), -glm::normalize(environment.sunDir)), 0.0f);
    int checked = 0;
    for (int y = 0; y < kImage; ++y)
        for (int x = 0; x < kImage; ++x) {
            const auto floor = FloorAt(x, y, 0.0f);
            // Just past the foot on the sun's far side that faces the camera (+Z): within about
            // two pixels of it.
            if (!floor || !SunBlocked(*floor, 0.0f) || floor->z < 0.4f || floor->z > 0.45f ||
                std::abs(floor->x) > 0.3f)
                continue;
            ++checked;
            const int before = Brightness(unlit, x, y), after = Brightness(shadowed, x, y);
            EXPECT_LT(after, before - static_cast<int>(0.5f * sunShare * 0.8f * 255.0f * 3.0f))
                << "pixel (" << x << ", " << y << ") at the foot is lit";
        }
    EXPECT_GT(checked, 5);
}

// A file without the key reads as off and writes back unchanged; off, the picture is the one of
// settings that never had shadows, even right after frames that drew them.
TEST_F(SunShadowTest, WithoutTheKeyAScenePaintsAsItAlwaysDid)
{
    AddBox({{-0.5f, 0.7f, -0.4f}, {0.1f, 1.1f, 0.3f}});
    const nlohmann::json withoutKey = WriteEnvironmentDocument(environment);
    ASSERT_FALSE(withoutKey.contains("Shadows"));
    const EnvironmentSettings read = ReadEnvironmentDocument(withoutKey);
    EXPECT_FALSE(read.shadows);
    EXPECT_EQ(WriteEnvironmentDocument(read).dump(4), withoutKey.dump(4));

    const EnvironmentSettings untouched = environment;
    const auto picture = [&](const EnvironmentSettings& settings) {
        BeginScenePass(*framebuffer, glm::vec2(kImage));
        DrawScenePass(*renderer, scene, settings, SceneState::Edit, glm::vec2(kImage), camera, 0.0f);
        return ReadAll();
    };
    const std::vector<std::uint8_t> never = picture(untouched);
    EnvironmentSettings on = untouched;
    on.shadows = true;
    const std::vector<std::uint8_t> shadowed = picture(on);
    EXPECT_FALSE(shadowed == never);
    EXPECT_TRUE(picture(read) == never) << "shadows stayed on after the setting went off";
}

TEST(SunShadowFitTest, TheMapsHoldTheSeenGroundUpToTheReachFinestNearAndStayPutAsTheCameraMoves)
{
    const glm::vec3 sun(0.5f, -1.0f, 0.3f);
    const glm::mat4 projection = glm::perspective(glm::radians(45.0f), 16.0f / 9.0f, 0.1f, 1000.0f);
    const auto fit = [&](glm::vec3 eye) {
        return FitSunShadowCascades(
            {glm::lookAt(eye, eye + glm::vec3(0.0f, -0.4f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f)), projection}, sun);
    };
    const SunShadowCascades cascades = fit({0.0f, 5.0f, 10.0f});
    // The first map that holds a point, or -1.
    const auto mapOf = [&](glm::vec3 point) {
        for (int i = 0; i < kSunShadowCascades; ++i) {
            const glm::vec4 clip = cascades[static_cast<std::size_t>(i)].viewProjection * glm::vec4(point, 1.0f);
            if (glm::all(glm::lessThanEqual(glm::abs(glm::vec3(clip) / clip.w), glm::vec3(0.99f))))
                return i;
        }
        return -1;
    };
    EXPECT_EQ(mapOf({0.0f, 3.5f, 6.5f}), 0) << "just in front of the camera";
    EXPECT_NE(mapOf({0.0f, 0.0f, 0.0f}), -1);
    EXPECT_EQ(mapOf({-12.0f, 0.0f, -22.0f}), 2) << "far to the side";
    EXPECT_NE(mapOf({0.0f, 20.0f, -5.0f}), -1) << "a caster above the view";
    EXPECT_EQ(mapOf({0.0f, 0.0f, -500.0f}), -1) << "beyond the reach";
    for (int i = 1; i < kSunShadowCascades; ++i)
        EXPECT_GT(cascades[static_cast<std::size_t>(i)].texelSize, cascades[static_cast<std::size_t>(i - 1)].texelSize);
    EXPECT_LT(cascades[0].texelSize, 0.02f);

    // Moving the camera moves each map by whole texels: a ground point keeps its place in a texel.
    const SunShadowCascades moved = fit({0.37f, 5.0f, 9.71f});
    const glm::vec3 ground(1.0f, 0.0f, 3.0f);
    for (std::size_t i = 0; i < cascades.size(); ++i) {
        EXPECT_FLOAT_EQ(moved[i].texelSize, cascades[i].texelSize);
        const auto texelPhase = [&](const SunShadowView& v) {
            const glm::vec2 at = (glm::vec2(v.viewProjection * glm::vec4(ground, 1.0f)) * 0.5f + 0.5f) *
                                 static_cast<float>(kSunShadowMapSize);
            return at - glm::floor(at);
        };
        const glm::vec2 shift = texelPhase(cascades[i]) - texelPhase(moved[i]);
        EXPECT_NEAR(glm::fract(shift.x + 0.5f), 0.5f, 1e-2f) << "map " << i;
        EXPECT_NEAR(glm::fract(shift.y + 0.5f), 0.5f, 1e-2f) << "map " << i;
    }
}

} // namespace
