// The per-frame scene pass: framebuffer sizing, camera choice, camera gizmos, final GL state.
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "render/RenderFixture.h"

namespace {

using LmfTest::NearRgb;

// Adds cameras to the fixture's scene and measures gizmos by counting pixels that are not sky, so
// the tests depend on how much is drawn and not on the exact shape.
class ScenePassTest : public LmfTest::RenderFixture {
protected:
    Lmf::EntityHandle AddCamera(glm::vec3 position, bool primary, bool showDebug = true)
    {
        const Lmf::EntityHandle entity = scene.create();
        scene.emplace<Lmf::TransformComponent>(entity).position = position;
        Lmf::CameraComponent& camera = scene.emplace<Lmf::CameraComponent>(entity);
        camera.primary = primary;
        camera.showDebug = showDebug;
        return entity;
    }

    // Pixels that differ from the sky colour.
    int CountNonSkyPixels() const
    {
        // The comparison is with the flat sky colour, so the count means something only while no
        // sky image is set.
        const LmfTest::Rgb sky = LmfTest::ToRgb(environment.skyColor);
        const std::vector<std::uint8_t> pixels = ReadAll();
        int count = 0;
        // Three bytes make one pixel. The tolerance of 2 keeps rounding of the clear colour from
        // being counted as drawing.
        for (std::size_t i = 0; i < pixels.size(); i += 3)
            if (!NearRgb({pixels[i], pixels[i + 1], pixels[i + 2]}, sky, 2))
                ++count;
        return count;
    }
};

std::array<GLint, 4> Viewport()
{
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

TEST_F(ScenePassTest, FramebufferFollowsTheTruncatedPanelSizeWhileAspectKeepsFractions)
{
    Lmf::Framebuffer scene3d(1600, 900);
    // Width and height are cut to 1200 x 700 for the framebuffer, but the aspect comes from the
    // uncut size: 1200.6 / 700.4 is about 1.71416, where 1200 / 700 would give 1.71429. The float
    // comparison is tight enough to tell them apart.
    const std::optional<float> aspect = Lmf::BeginScenePass(scene3d, {1200.6f, 700.4f});
    ASSERT_TRUE(aspect.has_value());
    EXPECT_FLOAT_EQ(*aspect, 1200.6f / 700.4f);
    EXPECT_EQ(scene3d.Width(), 1200);
    EXPECT_EQ(scene3d.Height(), 700);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 1200, 700}));
    GLint drawnInto = 0; // the rebuilt framebuffer, in the same frame
    // Asks GL which texture is attached to the bound framebuffer. If the pass had bound the old
    // object before rebuilding, the name would not match the current colour texture.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &drawnInto);
    EXPECT_EQ(static_cast<GLuint>(drawnInto), scene3d.ColorTexture());

    // The same truncated size again is not a rebuild: what was drawn survives.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // 1200.9 is cut to 1200 as well, so the size is unchanged. The red can only survive if this
    // call neither rebuilds the framebuffer nor clears it.
    Lmf::BeginScenePass(scene3d, {1200.9f, 700.0f});
    std::array<std::uint8_t, 3> pixel{};
    glReadPixels(600, 350, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
    EXPECT_EQ(pixel, (std::array<std::uint8_t, 3>{255, 0, 0}));
}

// A panel under one pixel has no image: its truncated size would make an incomplete framebuffer.
TEST_F(ScenePassTest, PanelUnderOnePixelLeavesFramebufferAndViewportAlone)
{
    // Covers a zero on either axis, a negative size, and fractions such as 0.99 that are above
    // zero but truncate to 0.
    for (glm::vec2 size : {glm::vec2(0.0f, 500.0f), glm::vec2(500.0f, 0.0f), glm::vec2(-3.0f, 10.0f),
                           glm::vec2(0.5f, 300.0f), glm::vec2(300.0f, 0.99f)}) {
        SCOPED_TRACE(::testing::Message() << size.x << " x " << size.y);
        // An odd viewport that matches neither the window nor the framebuffer, so any viewport
        // change made by the call would show up below.
        glViewport(0, 0, 11, 13);
        const GLuint texture = framebuffer->ColorTexture();
        LmfTest::StdoutCapture capture;
        EXPECT_FALSE(Lmf::BeginScenePass(*framebuffer, size).has_value());
        EXPECT_EQ(capture.Finish(), "");
        EXPECT_EQ(framebuffer->ColorTexture(), texture);
        EXPECT_EQ(framebuffer->Width(), kSize);
        EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 11, 13}));
    }
}

TEST_F(ScenePassTest, EndsOnTheWindowWithFullViewportAndSkyClearColour)
{
    environment.skyColor = {0.2f, 0.4f, 0.6f};
    RenderScene(TopDown());
    // Starts at -1 so that a query that writes nothing cannot pass for the window's framebuffer,
    // which is 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    // This is the window's size; the 64 x 64 viewport of the framebuffer must not leak into
    // whatever draws next.
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 1600, 900}));
    std::array<float, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_EQ(clear, (std::array<float, 4>{0.2f, 0.4f, 0.6f, 1.0f}));
    // Reading the pixel binds the framebuffer again, so this comes after the checks on the state
    // the pass left behind.
    EXPECT_TRUE(NearRgb(Centre(), LmfTest::ToRgb(environment.skyColor), 1));
}

TEST_F(ScenePassTest, PlayModeUsesTheFirstPrimaryCameraVisitedElseTheEditorCamera)
{
    const Lmf::CameraMatrices editor = LookAt({1, 2, 3}, {0, 0, 0});
    const glm::vec2 panel(800.0f, 400.0f);

    // A camera that is not primary does not count, even when it is the only one in the scene.
    AddCamera({5, 0, 0}, false);
    EXPECT_EQ(Lmf::ChooseSceneCamera(scene, Lmf::SceneState::Play, panel, editor).view, editor.view);

    const Lmf::EntityHandle first = AddCamera({0, 7, 0}, true);
    const Lmf::EntityHandle second = AddCamera({0, 0, 9}, true);
    // The order in which a view visits entities need not be the order of creation, so the test
    // takes it from the same kind of view and looks up which of the two primary cameras comes
    // first.
    const std::vector<Lmf::EntityHandle> order = scene.view<Lmf::TransformComponent, Lmf::CameraComponent>().entities();
    const Lmf::EntityHandle visitedFirst =
        *std::find_if(order.begin(), order.end(), [&](Lmf::EntityHandle e) { return e == first || e == second; });
    // The rotation and field of view set this camera apart from the other primary one, so picking
    // the wrong camera fails both matrix checks.
    scene.get<Lmf::TransformComponent>(visitedFirst).rotation = {0.0f, 90.0f, 0.0f};
    scene.get<Lmf::CameraComponent>(visitedFirst).fov = 60.0f;

    const Lmf::CameraMatrices play = Lmf::ChooseSceneCamera(scene, Lmf::SceneState::Play, panel, editor);
    // A camera looks from where its entity stands, so the view matrix is the inverse of the
    // entity's model matrix. Elements are compared with a small tolerance because the inverse may
    // round differently.
    const glm::mat4 expectedView = glm::inverse(scene.get<Lmf::TransformComponent>(visitedFirst).GetModelMatrix());
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(play.view[c][r], expectedView[c][r], 1e-5f);
    // The aspect of 2.0 is the panel's 800 / 400. The planes 0.1 and 1000 are the ones a camera
    // has when nothing sets them.
    const glm::mat4 expectedProjection = glm::perspective(60.0f * Lmf::kDegreesToRadians, 2.0f, 0.1f, 1000.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(play.projection[c][r], expectedProjection[c][r], 1e-5f);

    // Primary cameras are still in the scene here, yet edit mode keeps to the editor's own.
    EXPECT_EQ(Lmf::ChooseSceneCamera(scene, Lmf::SceneState::Edit, panel, editor).view, editor.view);
}

// Values that give an empty play view are kept and drawn as they are, but each camera says
// once per fault why nothing shows.
TEST_F(ScenePassTest, DegenerateCameraIsToldOncePerEntityAndFault)
{
    struct Case {
        const char* what;
        float nearPlane, farPlane, fov;
        glm::vec3 scale;
        std::vector<std::string> faults;
    };
    // The faults of a case are listed in the order they are printed, since they are joined into
    // one text and compared whole. In the last case near and far are both 0, which breaks two
    // rules at once and so gives two messages.
    const Case cases[] = {
        {"near plane at zero", 0.0f, 1000.0f, 45.0f, glm::vec3(1.0f), {"Camera.Near is 0, not above 0"}},
        {"near plane behind the camera", -1.0f, 1000.0f, 45.0f, glm::vec3(1.0f), {"Camera.Near is -1, not above 0"}},
        {"near plane on the far plane", 5.0f, 5.0f, 45.0f, glm::vec3(1.0f), {"Camera.Near and Camera.Far are both 5"}},
        {"no field of view", 0.1f, 1000.0f, 0.0f, glm::vec3(1.0f), {"Camera.FOV is 0, not above 0"}},
        {"flat on one axis", 0.1f, 1000.0f, 45.0f, {1.0f, 0.0f, 1.0f}, {"Transform.Scl is (1, 0, 1), zero on an axis"}},
        {"two faults at once", 0.0f, 0.0f, 45.0f, glm::vec3(1.0f),
         {"Camera.Near is 0, not above 0", "Camera.Near and Camera.Far are both 0"}},
    };
    const Lmf::CameraMatrices editor = LookAt({0.0f, 1.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.clear(); // a new camera entity each time
        const Lmf::EntityHandle entity = AddCamera({0.0f, 0.0f, 3.0f}, true);
        scene.emplace<Lmf::TagComponent>(entity).tag = "Lens";
        Lmf::CameraComponent& camera = scene.get<Lmf::CameraComponent>(entity);
        camera.nearPlane = c.nearPlane;
        camera.farPlane = c.farPlane;
        camera.fov = c.fov;
        scene.get<Lmf::TransformComponent>(entity).scale = c.scale;

        LmfTest::StdoutCapture capture;
        RenderScene(editor, Lmf::SceneState::Edit); // not looked through while editing
        // The first play pass prints the faults and the second must add nothing. As the whole
        // output is compared, a message during the edit pass or a repeated one would fail the
        // test.
        RenderScene(editor, Lmf::SceneState::Play);
        RenderScene(editor, Lmf::SceneState::Play);
        std::string expected;
        for (const std::string& fault : c.faults)
            expected += "Camera \"Lens\" (entity " + std::to_string(Lmf::EntityIndex(entity)) +
                        ") shows nothing: " + fault + "\n";
        EXPECT_EQ(capture.Finish(), expected);
        // Drawing must not quietly repair the values: what was entered is still there after three
        // passes.
        EXPECT_EQ(camera.nearPlane, c.nearPlane);
        EXPECT_EQ(camera.farPlane, c.farPlane);
        EXPECT_EQ(camera.fov, c.fov);
        EXPECT_EQ(scene.get<Lmf::TransformComponent>(entity).scale, c.scale);
    }

    // The same camera with its lens left at the defaults, to show that the messages come from the
    // faults and not from play mode itself.
    scene.clear();
    AddCamera({0.0f, 0.0f, 3.0f}, true);
    LmfTest::StdoutCapture capture;
    RenderScene(editor, Lmf::SceneState::Play);
    EXPECT_EQ(capture.Finish(), "") << "a sound camera says nothing";
}

TEST_F(ScenePassTest, CameraGizmosOnlyInEditModeAndOnlyWhenShown)
{
    // The camera is primary so that the play pass below looks through it, while the edit passes
    // see it from outside.
    const Lmf::EntityHandle camera = AddCamera({0, 0, 0}, true);
    const Lmf::CameraMatrices editor = LookAt({0.5f, 1.0f, 2.0f}, {0, 0, 0});

    RenderScene(editor, Lmf::SceneState::Edit);
    // Kept as the baseline for the scaled gizmo at the end. The limit of 20 only asks for
    // something clearly visible, not for an exact count.
    const int shown = CountNonSkyPixels();
    EXPECT_GT(shown, 20);

    // No gizmo in play mode (which now looks through the camera itself).
    RenderScene(editor, Lmf::SceneState::Play);
    EXPECT_EQ(CountNonSkyPixels(), 0);

    scene.get<Lmf::CameraComponent>(camera).showDebug = false;
    RenderScene(editor, Lmf::SceneState::Edit);
    EXPECT_EQ(CountNonSkyPixels(), 0);

    // Scaled with the entity.
    scene.get<Lmf::CameraComponent>(camera).showDebug = true;
    scene.get<Lmf::TransformComponent>(camera).scale = glm::vec3(2.0f);
    RenderScene(editor, Lmf::SceneState::Edit);
    // The editor camera has not moved, so a gizmo twice the size must cover more pixels than the
    // baseline.
    EXPECT_GT(CountNonSkyPixels(), shown);
}

TEST_F(ScenePassTest, MeshesAreDrawnWithTheirMaterialOrUntexturedWithout)
{
    const std::string floor = LmfTest::WriteFloorObj(*dir).string();
    // Built by hand because AddMesh would also add a material, and this case is about a mesh that
    // has none.
    const Lmf::EntityHandle entity = scene.create();
    scene.emplace<Lmf::TransformComponent>(entity);
    scene.emplace<Lmf::MeshComponent>(entity).path = floor;
    // The scene has no lights, so full ambient is what brings the floor to its plain colour, here
    // the mesh's default white.
    environment.ambientStrength = 1.0f;
    RenderScene(TopDown());
    EXPECT_TRUE(NearRgb(Centre(), {255, 255, 255}));
}

} // namespace
