// Framing (F) refuses a sphere it cannot bring into view; "Fit to Mesh" fits a box collider to
// its entity's drawn model as one undo step.
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/ViewportRequests.h"
#include "render/BoundingSphere.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

// A model with infinite or absurd coordinates must not send the editor camera to NaN or 1e36.
TEST(ViewportRequests, FramingTakesOnlyFiniteSpheresUpToAMillionUnitsAcross)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        BoundingSphere sphere;
        bool frames;
    } cases[] = {
        {"a crate", {{1.0f, 2.0f, 3.0f}, 0.87f}, true},
        {"a point", {{0.0f, 0.0f, 0.0f}, 0.0f}, true},
        {"just a million units across", {{0.0f, 0.0f, 0.0f}, 5e5f}, true},
        {"far away but small", {{1e7f, 0.0f, 0.0f}, 1.0f}, true},
        {"more than a million units across", {{0.0f, 0.0f, 0.0f}, 5.1e5f}, false},
        {"1e36 across, as a PLY file gave", {{0.0f, 0.0f, 0.0f}, 1e36f}, false},
        {"infinite radius", {{0.0f, 0.0f, 0.0f}, kInfinity}, false},
        {"NaN radius", {{0.0f, 0.0f, 0.0f}, std::nanf("")}, false},
        {"infinite centre", {{0.0f, -kInfinity, 0.0f}, 1.0f}, false},
        {"NaN centre", {{0.0f, 0.0f, std::nanf("")}, 1.0f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanFrame(c.sphere), c.frames) << c.what;
}

// An infinite box, as a model with infinite coordinates had before its box skipped them, gives a
// sphere framing refuses.
TEST(ViewportRequests, AnInfiniteBoxGivesASphereFramingRefuses)
{
    const Box box{glm::vec3(-1.0f), {1.0f, std::numeric_limits<float>::infinity(), 1.0f}};
    EXPECT_FALSE(CanFrame(SphereAround(box, glm::mat4(1.0f))));
}

class FitToMeshTest : public LmfTest::GLContextTest {
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        if (!window)
            return;
        renderer.emplace();
        pickPass.emplace();
        entity = scene.create();
        scene.emplace<TagComponent>(entity, "Brick");
        scene.emplace<TransformComponent>(entity, glm::vec3(4.0f, 1.0f, 0.0f), glm::vec3(0.0f),
                                          glm::vec3(2.0f, 0.5f, 1.0f));
        scene.emplace<BoxColliderComponent>(entity);
    }
    void TearDown() override
    {
        renderer.reset(); // while the context is current
        pickPass.reset();
        GLContextTest::TearDown();
    }
    // Draws the entity once, as the scene pass does, which loads its model.
    void Draw()
    {
        renderer->UploadFrameUniforms(glm::mat4(1.0f), EnvironmentSettings{}, {});
        renderer->DrawMeshEntity(scene.get<TransformComponent>(entity), scene.get<MeshComponent>(entity), "", 0.0f);
    }
    void Serve()
    {
        state.fitColliderEntity = entity;
        ServeViewportRequests(state, scene, *renderer, *pickPass, camera, {64, 64});
        EXPECT_TRUE(IsNull(state.fitColliderEntity)) << "the request is served once";
    }

    LmfTest::TempDir work;
    std::optional<Renderer> renderer;
    std::optional<PickPass> pickPass;
    EditorCamera camera;
    EditorState state;
    Scene scene;
    EntityHandle entity = kNullEntity;
};

TEST_F(FitToMeshTest, SetsSizeAndOffsetToTheModelAtTheEntitysScaleAsOneStep)
{
    // A box from (0, 0, -1) to (2, 4, 1): standing on its origin.
    const auto obj = work.Write("brick.obj", "v 0 0 -1\nv 2 0 -1\nv 2 4 -1\nv 0 4 1\nv 2 4 1\nv 0 0 1\n"
                                             "f 1 2 3\nf 4 5 6\n");
    scene.emplace<MeshComponent>(entity, obj.string());
    Draw();
    Serve();
    const auto& collider = scene.get<BoxColliderComponent>(entity);
    EXPECT_EQ(collider.size, glm::vec3(4.0f, 2.0f, 2.0f));
    EXPECT_EQ(collider.offset, glm::vec3(2.0f, 1.0f, 0.0f));
    ASSERT_EQ(state.history.UndoCount(), 1u);
    EXPECT_EQ(state.history.UndoName(), "Fit Box Collider of \"Brick\"");
    EnvironmentSettings environment;
    state.Undo(scene, environment);
    EXPECT_EQ(scene.get<BoxColliderComponent>(entity).size, glm::vec3(1.0f));
    EXPECT_EQ(scene.get<BoxColliderComponent>(entity).offset, glm::vec3(0.0f));
}

TEST_F(FitToMeshTest, AModelThatDidNotLoadSaysSoAndChangesNothing)
{
    scene.emplace<MeshComponent>(entity, (work.path() / "missing.obj").string());
    LmfTest::StdoutCapture output;
    Draw();
    Serve();
    const std::string printed = output.Finish();
    EXPECT_NE(printed.find("Fit to Mesh: the model"), std::string::npos) << printed;
    EXPECT_EQ(scene.get<BoxColliderComponent>(entity).size, glm::vec3(1.0f));
    EXPECT_EQ(state.history.UndoCount(), 0u);
}

} // namespace
