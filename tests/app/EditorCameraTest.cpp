// The editor camera's movement and turning, given one frame's input at a time.

#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/EditorCamera.h"

using namespace Lmf;

namespace {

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
    EXPECT_EQ(camera.position, glm::vec3(0.0f, 2.0f, 10.0f));
    EXPECT_EQ(camera.front, glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(camera.right, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.up, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(camera.aspect, 1.778f);
    EXPECT_EQ(camera.view, glm::lookAt(camera.position, camera.position + camera.front, camera.up));
    // Perspective with clip depth -1..1: x scale 1/(aspect tan(fov/2)), depth -(f+n)/(f-n).
    const float t = std::tan(glm::radians(45.0f) / 2.0f);
    EXPECT_NEAR(camera.projection[0][0], 1.0f / (1.778f * t), 1e-5f);
    EXPECT_NEAR(camera.projection[1][1], 1.0f / t, 1e-5f);
    EXPECT_NEAR(camera.projection[2][2], -(1000.0f + 0.1f) / (1000.0f - 0.1f), 1e-6f);
    EXPECT_EQ(camera.projection[2][3], -1.0f);

    camera.Apply(0.016f, Steering(300.0, 200.0));
    ExpectNear(camera.front, {0.0f, 0.0f, -1.0f});
    ExpectNear(camera.right, {1.0f, 0.0f, 0.0f});
    ExpectNear(camera.up, {0.0f, 1.0f, 0.0f});
    EXPECT_EQ(camera.position, glm::vec3(0.0f, 2.0f, 10.0f));
}

TEST(EditorCamera, OneSecondOfFastForwardMovesTwentyUnits)
{
    EditorCamera camera;
    EditorCameraInput input = Steering();
    camera.Apply(0.0f, input); // settle the vectors at yaw -90, pitch 0
    const glm::vec3 start = camera.position;
    const glm::vec3 front = camera.front;
    input.forward = true;
    input.fast = true;
    for (float dt : {0.1f, 0.25f, 0.016f, 0.3f, 0.334f})
        camera.Apply(dt, input);
    ExpectNear(camera.position, start + front * 20.0f, 1e-4f);

    input.back = true; // opposite keys cancel
    camera.Apply(0.5f, input);
    ExpectNear(camera.position, start + front * 20.0f, 1e-4f);
}

TEST(EditorCamera, FirstSteeringFrameOnlyRecordsTheCursor)
{
    EditorCamera camera;
    camera.Apply(0.016f, Steering(900.0, 700.0)); // far from the stored (0, 0)
    EXPECT_EQ(camera.yaw, -90.0f);
    EXPECT_EQ(camera.pitch, 0.0f);

    camera.Apply(0.016f, Steering(910.0, 700.0)); // 10 screen units right
    EXPECT_NEAR(camera.yaw, -89.0f, 1e-5f);

    camera.Apply(0.016f, EditorCameraInput{}); // button released: the next press starts afresh
    EXPECT_TRUE(camera.firstMouse);
    camera.Apply(0.016f, Steering(100.0, 100.0));
    EXPECT_NEAR(camera.yaw, -89.0f, 1e-5f);
}

TEST(EditorCamera, PitchStopsAtEightyNineDegrees)
{
    EditorCamera camera;
    camera.Apply(0.016f, Steering(0.0, 0.0));
    camera.Apply(0.016f, Steering(0.0, -2000.0)); // mouse far up: +200 degrees asked
    EXPECT_EQ(camera.pitch, 89.0f);
    EXPECT_GT(camera.front.y, 0.99f);
    EXPECT_GT(camera.up.y, 0.0f); // not flipped over the pole
    camera.Apply(0.016f, Steering(0.0, 4000.0));
    EXPECT_EQ(camera.pitch, -89.0f);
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
        camera.aspect = c.aspect;
        camera.UpdateProjection();
        camera.Apply(0.0f, Steering(0.0, 0.0));
        camera.Apply(0.0f, Steering(c.yawSteps, -c.pitchSteps));
        const glm::vec3 front = camera.front;
        const float yaw = camera.yaw;

        camera.Frame(c.center, c.radius);
        EXPECT_EQ(camera.front, front);
        EXPECT_EQ(camera.yaw, yaw);
        ExpectNear(glm::normalize(c.center - camera.position), front);
        EXPECT_EQ(camera.view, glm::lookAt(camera.position, camera.position + front, camera.up));

        // Points all over the sphere land inside the image, and some touch its narrower edges.
        const glm::mat4 viewProjection = camera.projection * camera.view;
        float widest = 0.0f;
        for (int i = 0; i < 64; ++i) {
            for (int j = 0; j <= 32; ++j) {
                const float theta = glm::radians(360.0f * static_cast<float>(i) / 64.0f);
                const float phi = glm::radians(180.0f * static_cast<float>(j) / 32.0f);
                const glm::vec3 onSphere = c.center + c.radius * glm::vec3(std::sin(phi) * std::cos(theta),
                                                                           std::cos(phi), std::sin(phi) * std::sin(theta));
                const glm::vec4 clip = viewProjection * glm::vec4(onSphere, 1.0f);
                ASSERT_GT(clip.w, 0.0f);
                const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                EXPECT_LE(std::max(std::abs(ndc.x), std::abs(ndc.y)), 1.0f + 1e-4f);
                widest = std::max(widest, c.aspect >= 1.0f ? std::abs(ndc.y) : std::abs(ndc.x));
            }
        }
        EXPECT_GT(widest, 0.98f);
    }
}

TEST(EditorCamera, FramingAPointStopsShortOfTheNearPlane)
{
    EditorCamera camera;
    camera.Frame({0.0f, 0.0f, 0.0f}, 0.0f);
    const float distance = glm::distance(camera.position, glm::vec3(0.0f));
    EXPECT_GT(distance, camera.nearPlane);
    EXPECT_LT(distance, 1.0f);
}

} // namespace
