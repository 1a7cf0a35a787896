// Frustum culling skips draws without changing a pixel: the picture with culling is the picture
// without it, for boxes all around and across the view's edges and for skinned models whose pose
// leaves their imported box.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "model/Model.h"
#include "render/Frustum.h"
#include "render/RenderFixture.h"
#include "tools/MeshData.h"
#include "tools/ObjWriter.h"

namespace {

using namespace Lmf;

glm::mat4 Placed(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f))
{
    return glm::scale(glm::translate(glm::mat4(1.0f), position), scale);
}

TEST(FrustumTest, ExcludesOnlyBoxesWhollyBeyondOnePlane)
{
    // 90 degrees, square, near 1, far 10, looking down -Z from the origin: at depth d the view
    // spans -d to d across.
    const Frustum frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 10.0f));
    const Box unit{glm::vec3(-0.5f), glm::vec3(0.5f)};
    struct Case {
        const char* what;
        glm::vec3 at;
        float scale;
        bool excluded;
    };
    const Case cases[] = {
        {"in the middle", {0.0f, 0.0f, -5.0f}, 1.0f, false},
        {"across the left plane", {-5.2f, 0.0f, -5.0f}, 1.0f, false},
        {"touching the left plane from outside", {-6.0f, 0.0f, -5.0f}, 1.0f, false},
        {"just beyond the left plane", {-6.1f, 0.0f, -5.0f}, 1.0f, true},
        {"touching the top plane from outside", {0.0f, 6.0f, -5.0f}, 1.0f, false},
        {"beyond the top plane", {0.0f, 7.0f, -5.0f}, 1.0f, true},
        {"touching the near plane from in front", {0.0f, 0.0f, -0.5f}, 1.0f, false},
        {"between the eye and the near plane", {0.0f, 0.0f, -0.3f}, 1.0f, true},
        {"around the eye, through the near plane", {0.0f, 0.0f, 0.0f}, 3.0f, false},
        {"behind the eye", {0.0f, 0.0f, 3.0f}, 1.0f, true},
        {"across the far plane", {0.0f, 0.0f, -10.4f}, 1.0f, false},
        {"beyond the far plane", {0.0f, 0.0f, -11.0f}, 1.0f, true},
        {"far out but scaled into view", {-8.0f, 0.0f, -5.0f}, 6.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frustum.Excludes(Placed(c.at, glm::vec3(c.scale)), unit), c.excluded) << c.what;
}

// One infinite or NaN coordinate (a glTF or PLY file can hold them) must not make the box infinite.
TEST(FrustumTest, BoundingBoxSkipsPositionsThatAreNotFinite)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const auto at = [](float x, float y, float z) {
        Vertex vertex{};
        vertex.position = {x, y, z};
        return vertex;
    };
    const struct {
        const char* what;
        std::vector<Vertex> vertices;
        glm::vec3 min, max;
    } cases[] = {
        {"no vertices", {}, glm::vec3(0.0f), glm::vec3(0.0f)},
        {"finite", {at(1, 2, 3), at(-1, 5, 0)}, {-1, 2, 0}, {1, 5, 3}},
        {"infinite first", {at(kInfinity, 0, 0), at(1, 2, 3), at(-1, 5, 0)}, {-1, 2, 0}, {1, 5, 3}},
        {"infinite and NaN among them", {at(1, 2, 3), at(0, -kInfinity, 0), at(std::nanf(""), 9, 9), at(-1, 5, 0)},
         {-1, 2, 0}, {1, 5, 3}},
        {"none finite", {at(kInfinity, 0, 0), at(0, 0, std::nanf(""))}, glm::vec3(0.0f), glm::vec3(0.0f)},
    };
    for (const auto& c : cases) {
        const Box box = BoundingBox(c.vertices);
        EXPECT_EQ(box.min, c.min) << c.what;
        EXPECT_EQ(box.max, c.max) << c.what;
    }
}

// 1e39 is beyond the float range: Assimp reads it as infinity, and the model still imports.
TEST(FrustumTest, BoundingBoxOfAModelWithAnInfiniteCoordinateIsItsFinitePart)
{
    LmfTest::TempDir dir;
    const auto path = dir.Write("far.obj", "v 0 0 0\nv 1e39 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\n");
    const Model model(path.string(), GpuUpload::Later);
    ASSERT_TRUE(model.Imported());
    const Box box = BoundingBox(model.Vertices());
    EXPECT_EQ(box.min, glm::vec3(0.0f));
    EXPECT_EQ(box.max, glm::vec3(0.0f, 1.0f, 1.0f));
}

class FrustumCullingTest : public LmfTest::RenderFixture {
protected:
    // The picture of one scene pass, culling on or off.
    std::vector<std::uint8_t> Render(const CameraMatrices& camera, bool culling)
    {
        renderer->SetFrustumCulling(culling);
        RenderScene(camera);
        return ReadAll();
    }

    int CountExcluded(const CameraMatrices& camera, const Box& box)
    {
        const Frustum frustum(camera.projection * camera.view);
        int excluded = 0;
        scene.view<TransformComponent>().each([&](EntityHandle, TransformComponent& transform) {
            excluded += frustum.Excludes(transform.GetModelMatrix(), box) ? 1 : 0;
        });
        return excluded;
    }
};

TEST_F(FrustumCullingTest, BoxesAroundAndAcrossEveryEdgeDrawTheSamePicture)
{
    MeshData cube;
    AppendBox(cube, glm::vec3(0.0f), glm::vec3(1.0f));
    const auto path = dir->path() / "cube.obj";
    ASSERT_TRUE(WriteObj(path, cube, "Cube"));

    // A lattice of small turned boxes through the whole view and past it on every side, in
    // front of the near plane and behind the eye, some straddling the edges.
    for (float x = -4.0f; x <= 4.0f; x += 0.37f)
        for (float y = -4.0f; y <= 4.0f; y += 0.41f)
            for (const float z : {-40.0f, -1.0f, 2.0f, 5.85f, 7.0f}) {
                const EntityHandle entity = AddMesh(path.string(), "None", {0.2f + 0.05f * x, 0.5f, 0.5f + 0.05f * y});
                auto& transform = scene.get<TransformComponent>(entity);
                transform.position = {x * (1.0f - z / 6.0f), y * (1.0f - z / 6.0f), z};
                transform.rotation = {17.0f * x, 23.0f * y, 5.0f * z};
                transform.scale = glm::vec3(0.3f + 0.02f * (x + 4.0f));
            }
    for (const CameraMatrices& camera : {LookAt({0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 0.0f}),
                                         LookAt({0.7f, -0.4f, 6.0f}, {-0.3f, 0.2f, 0.0f}, {0.2f, 1.0f, 0.0f})}) {
        const int excluded = CountExcluded(camera, {glm::vec3(-0.5f), glm::vec3(0.5f)});
        EXPECT_GT(excluded, 100) << "the lattice reaches well past the view";
        const auto culled = Render(camera, true);
        const auto full = Render(camera, false);
        EXPECT_TRUE(culled == full) << "culling changed the picture";
    }
}

TEST_F(FrustumCullingTest, SkinnedModelPosedIntoViewFromBeyondItsBoxIsStillDrawn)
{
    const auto path = LmfTest::WriteSliderGltf(*dir, 6.0f);

    // At rest the box lies left of the view; at 0.75 s the pose has slid it to the middle.
    const EntityHandle entity = AddMesh(path.string(), "None", {1.0f, 0.3f, 0.2f});
    scene.get<TransformComponent>(entity).position = {-4.5f, 0.0f, 0.0f};
    MeshComponent& mesh = scene.get<MeshComponent>(entity);
    mesh.playing = true;
    mesh.time = 0.75f;
    const CameraMatrices camera = LookAt({0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(CountExcluded(camera, {glm::vec3(-0.5f), glm::vec3(0.5f)}), 1) << "the rest box is out of view";

    const auto culled = Render(camera, true);
    const auto full = Render(camera, false);
    EXPECT_TRUE(culled == full) << "culling changed the picture";
    EXPECT_FALSE(mesh.animationNames.empty());
    const LmfTest::Rgb sky = LmfTest::ToRgb(environment.skyColor);
    EXPECT_FALSE(LmfTest::NearRgb(Centre(), sky)) << "the posed box should cover the middle";
}

} // namespace
