// The editor camera's movement and turning, given one frame's input at a time.

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/EditorCamera.h"

using namespace Lmf;

namespace {

// Drives a default camera through single frames of input and checks the position, vectors and
// matrices that come out. Steering builds a frame with the button held and an absolute cursor
// position; the camera turns by the difference from the previous steering frame, so a turn takes
// two such frames, the first only giving the reference. Setting the orientation, the aspect or a
// framing sphere goes round the cursor, and those tests check that the view or projection follows
// at once. Exact comparison is used where a value is stored or computed the same way, a tolerance
// where trigonometry or summing rounds.
EditorCameraInput Steering(double x = 0.0, double y = 0.0)
{
    EditorCameraInput input;
    input.steering = true;
    input.cursorX = x;
    input.cursorY = y;
    return input;
}

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(EditorCamera, StartValuesAndAStillSteeringFrameKeepThem)
{
    EditorCamera camera;
    EXPECT_EQ(camera.Position(), glm::vec3(0.0f, 2.0f, 10.0f));
    EXPECT_EQ(camera.Front(), glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(camera.Right(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.Up(), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera.Aspect(), 1.778f);
    // The view is compared bit for bit, so the camera has to build it from the same eye, target
    // and up vector as here.
    EXPECT_EQ(camera.Matrices().view, glm::lookAt(camera.Position(), camera.Position() + camera.Front(), camera.Up()));
    // Perspective with clip depth -1..1: x scale 1/(aspect tan(fov/2)), depth -(f+n)/(f-n).
    const float t = std::tan(glm::radians(45.0f) / 2.0f);
    // With a 45 degree vertical field, t is about 0.4142, so the y scale is about 2.414 and the x
    // scale, divided by the aspect, about 1.358.
    EXPECT_NEAR(camera.Matrices().projection[0][0], 1.0f / (1.778f * t), 1e-5f);
    EXPECT_NEAR(camera.Matrices().projection[1][1], 1.0f / t, 1e-5f);
    EXPECT_NEAR(camera.Matrices().projection[2][2], -(1000.0f + 0.1f) / (1000.0f - 0.1f), 1e-6f);
    // glm indexes the column first, so this is the w row of the z column: clip w becomes the
    // distance in front of the camera.
    EXPECT_EQ(camera.Matrices().projection[2][3], -1.0f);

    // The cursor is far from (0, 0) yet nothing may turn. The vectors are now compared with a
    // tolerance because the cosine of -90 degrees in float is not exactly zero.
    camera.Apply(0.016f, Steering(300.0, 200.0));
    ExpectNear(camera.Front(), {0.0f, 0.0f, -1.0f});
    ExpectNear(camera.Right(), {1.0f, 0.0f, 0.0f});
    ExpectNear(camera.Up(), {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(camera.Position(), glm::vec3(0.0f, 2.0f, 10.0f));
}

TEST(EditorCamera, OneSecondOfFastForwardMovesTwentyUnits)
{
    EditorCamera camera;
    EditorCameraInput input = Steering();
    // A zero time step means no movement, so start and front are read after the vectors were
    // recomputed but before the run begins.
    camera.Apply(0.0f, input); // settle the vectors at yaw -90, pitch 0
    const glm::vec3 start = camera.Position();
    const glm::vec3 front = camera.Front();
    input.forward = true;
    input.fast = true;
    // The uneven steps add up to 1 second: 0.1 + 0.25 + 0.016 + 0.3 + 0.334. The distance must
    // depend on the total time and not on the number of frames; the wider tolerance below allows
    // for the rounding of five additions.
    for (float dt : {0.1f, 0.25f, 0.016f, 0.3f, 0.334f})
        camera.Apply(dt, input);
    ExpectNear(camera.Position(), start + front * 20.0f, 1e-4f);

    input.back = true; // opposite keys cancel
    camera.Apply(0.5f, input);
    ExpectNear(camera.Position(), start + front * 20.0f, 1e-4f);
}

TEST(EditorCamera, FirstSteeringFrameOnlyRecordsTheCursor)
{
    EditorCamera camera;
    camera.Apply(0.016f, Steering(900.0, 700.0)); // far from the stored (0, 0)
    EXPECT_EQ(camera.Yaw(), -90.0f);
    EXPECT_EQ(camera.Pitch(), 0.0f);

    camera.Apply(0.016f, Steering(910.0, 700.0)); // 10 screen units right
    EXPECT_NEAR(camera.Yaw(), -89.0f, 1e-5f);

    camera.Apply(0.016f, EditorCameraInput{}); // button released: the next press starts afresh
    EXPECT_TRUE(camera.AwaitsFirstSteeringFrame());
    // Measured from the old cursor at 910, this jump would turn the camera by -81 degrees to -170;
    // the yaw stays at -89 because the release dropped that reference.
    camera.Apply(0.016f, Steering(100.0, 100.0));
    EXPECT_NEAR(camera.Yaw(), -89.0f, 1e-5f);
}

TEST(EditorCamera, PitchStopsAtEightyNineDegrees)
{
    EditorCamera camera;
    camera.Apply(0.016f, Steering(0.0, 0.0));
    camera.Apply(0.016f, Steering(0.0, -2000.0)); // mouse far up: +200 degrees asked
    EXPECT_EQ(camera.Pitch(), 89.0f);
    EXPECT_GT(camera.Front().y, 0.99f);
    EXPECT_GT(camera.Up().y, 0.0f); // not flipped over the pole
    // From -2000 to 4000 is 6000 units down, or -600 degrees asked, which has to stop at the lower
    // limit instead of wrapping round.
    camera.Apply(0.016f, Steering(0.0, 4000.0));
    EXPECT_EQ(camera.Pitch(), -89.0f);
}

// Setting the camera from outside (a benchmark placing it where the scene's camera stands) turns
// its vectors and its view with it, as steering does.
TEST(EditorCamera, SetOrientationAndPositionKeepTheVectorsAndTheViewInStep)
{
    const struct {
        const char* what;
        float yaw, pitch;
        glm::vec3 front;   // expected
        float keptPitch;   // after the limit
    } cases[] = {
        {"looking down at the crates", -90.0f, -25.0f,
         {0.0f, -std::sin(glm::radians(25.0f)), -std::cos(glm::radians(25.0f))}, -25.0f},
        {"along +x, level", 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}, 0.0f},
        {"past the pole is held at 89 degrees", 180.0f, 120.0f,
         {-std::cos(glm::radians(89.0f)), std::sin(glm::radians(89.0f)), 0.0f}, 89.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorCamera camera;
        camera.SetPosition({0.0f, 20.0f, 40.0f});
        camera.SetOrientation(c.yaw, c.pitch);
        EXPECT_EQ(camera.Pitch(), c.keptPitch);
        ExpectNear(camera.Front(), c.front);
        // Close to the pole the cross product with world up is short, about 0.017 long at 89
        // degrees, so it must be normalized to give a unit right vector.
        ExpectNear(camera.Right(), glm::normalize(glm::cross(c.front, glm::vec3(0.0f, 1.0f, 0.0f))));
        EXPECT_NEAR(glm::dot(camera.Up(), camera.Front()), 0.0f, 1e-5f);
        EXPECT_GT(camera.Up().y, 0.0f);
        const glm::vec3 position(0.0f, 20.0f, 40.0f);
        EXPECT_EQ(camera.Matrices().view, glm::lookAt(position, position + camera.Front(), camera.Up()));

        // A frame without the right button keeps what was set.
        camera.Apply(0.016f, EditorCameraInput{});
        ExpectNear(camera.Front(), c.front);
        EXPECT_EQ(camera.Matrices().view, glm::lookAt(position, position + camera.Front(), camera.Up()));
    }
}

TEST(EditorCamera, SetAspectRebuildsTheProjection)
{
    EditorCamera camera;
    camera.SetAspect(0.5f);
    EXPECT_EQ(camera.Aspect(), 0.5f);
    // Exact equality also pins the field of view and both clip distances, which a change of aspect
    // must leave alone.
    EXPECT_EQ(camera.Matrices().projection, glm::perspective(glm::radians(45.0f), 0.5f, 0.1f, 1000.0f));
}

// Pressing F: the camera keeps its direction and backs off until the sphere just fits the
// narrower field of view, whatever the panel's shape and the camera's heading.
TEST(EditorCamera, FramingFitsTheSphereTightlyAlongTheSameDirection)
{
    const struct {
        const char* what;
        float aspect;
        float yawSteps, pitchSteps; // cursor motion in screen units, 0.1 degree each
        glm::vec3 center;
        float radius;
    } cases[] = {
        {"wide panel, start direction", 1.778f, 0.0f, 0.0f, {0.0f, 1.0f, 0.0f}, 1.0f},
        {"tall panel: the width limits", 0.5f, 0.0f, 0.0f, {3.0f, -2.0f, 5.0f}, 2.5f},
        {"turned and looking up", 1.3f, 400.0f, 350.0f, {-4.0f, 0.5f, 2.0f}, 0.75f},
        {"far away, large, looking down", 2.4f, -900.0f, -200.0f, {100.0f, 20.0f, -300.0f}, 40.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorCamera camera;
        camera.SetAspect(c.aspect);
        // This frame records the cursor at the origin so that the next one turns by the full
        // motion. Both have a zero time step.
        camera.Apply(0.0f, Steering(0.0, 0.0));
        // Screen y grows downwards, so looking up needs a negative cursor y: 350 steps become -350
        // and a pitch of +35 degrees.
        camera.Apply(0.0f, Steering(c.yawSteps, -c.pitchSteps));
        // Taken before framing, since Frame may only move the camera; direction and yaw are
        // compared exactly afterwards.
        const glm::vec3 front = camera.Front();
        const float yaw = camera.Yaw();

        camera.Frame(c.center, c.radius);
        EXPECT_EQ(camera.Front(), front);
        EXPECT_EQ(camera.Yaw(), yaw);
        // The centre must lie straight ahead, so the camera stands on the line through the centre
        // against its own direction.
        ExpectNear(glm::normalize(c.center - camera.Position()), front);
        EXPECT_EQ(camera.Matrices().view, glm::lookAt(camera.Position(), camera.Position() + front, camera.Up()));

        // Points all over the sphere land inside the image, and some touch its narrower edges.
        const glm::mat4 viewProjection = camera.Matrices().projection * camera.Matrices().view;
        float widest = 0.0f;
        // Steps of 5.625 degrees both ways; j includes 32 so that both poles are sampled.
        for (int i = 0; i < 64; ++i) {
            for (int j = 0; j <= 32; ++j) {
                const float theta = glm::radians(360.0f * static_cast<float>(i) / 64.0f);
                const float phi = glm::radians(180.0f * static_cast<float>(j) / 32.0f);
                const glm::vec3 onSphere = c.center + c.radius * glm::vec3(std::sin(phi) * std::cos(theta),
                                                                           std::cos(phi), std::sin(phi) * std::sin(theta));
                const glm::vec4 clip = viewProjection * glm::vec4(onSphere, 1.0f);
                // A point behind the camera would have a negative w, and the division below could
                // fold it back into the image and pass the bounds check.
                ASSERT_GT(clip.w, 0.0f);
                const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                // The edge touches the sphere's outline, not its middle plane. For a radius of 1
                // and a 22.5 degree half angle the distance is 1/sin = 2.613; 1/tan = 2.414 would
                // be too close and put the outline at about 1.10.
                EXPECT_LE(std::max(std::abs(ndc.x), std::abs(ndc.y)), 1.0f + 1e-4f);
                // The vertical field is fixed, so from aspect 1 upwards the height is the tighter
                // side and below it the width.
                widest = std::max(widest, c.aspect >= 1.0f ? std::abs(ndc.y) : std::abs(ndc.x));
            }
        }
        // The samples seldom fall exactly on the outline, hence 0.98 and not 1. Without this lower
        // bound a camera standing much too far away would pass.
        EXPECT_GT(widest, 0.98f);
    }
}

TEST(EditorCamera, FramingAPointStopsShortOfTheNearPlane)
{
    EditorCamera camera;
    // A radius of zero would give a fitting distance of zero, with the camera inside the point and
    // no direction to it, so a minimum distance has to apply.
    camera.Frame({0.0f, 0.0f, 0.0f}, 0.0f);
    const float distance = glm::distance(camera.Position(), glm::vec3(0.0f));
    EXPECT_GT(distance, camera.NearPlane());
    EXPECT_LT(distance, 1.0f);
}

} // namespace
