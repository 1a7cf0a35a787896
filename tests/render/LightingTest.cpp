// The main program's lighting, texturing and skinning, read back as pixels.
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "render/RenderFixture.h"
#include "render/ShaderProgram.h"

namespace {

using LmfTest::NearRgb;
using LmfTest::Rgb;
using LmfTest::ToRgb;

// The renderer leaves its main program in use after uploading the frame's uniforms.
GLuint CurrentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return static_cast<GLuint>(program);
}

class LightingTest : public LmfTest::RenderFixture {
protected:
    // Light of the floor's centre with only the given lights and no ambient, sun or sky.
    Rgb LitFloorCentre(const std::vector<Lmf::PointLightData>& lights)
    {
        // These settings stay in the environment after the call, and the floor and lights stay in
        // the scene. A test that calls this again must clear the scene first, or the earlier
        // lights still count.
        environment.ambientStrength = 0.0f;
        environment.sunColor = glm::vec3(0.0f);
        AddMesh(LmfTest::WriteFloorObj(*dir).string());
        for (const Lmf::PointLightData& light : lights) {
            const Lmf::EntityHandle entity = scene.create();
            // The light's position comes from the entity's transform; the light component holds
            // only colour, intensity and radius.
            scene.emplace<Lmf::TransformComponent>(entity).position = light.position;
            scene.emplace<Lmf::PointLightComponent>(entity, light.color, light.intensity, light.radius);
        }
        RenderScene(TopDown());
        return Centre();
    }
};

TEST_F(LightingTest, EmptySceneShowsTheSkyColour)
{
    RenderScene(TopDown());
    EXPECT_TRUE(NearRgb(Centre(), ToRgb({0.1f, 0.1f, 0.15f}), 1));
    EXPECT_TRUE(NearRgb(Pixel(0, 0), ToRgb({0.1f, 0.1f, 0.15f}), 1));
}

TEST_F(LightingTest, SunLightsAlongMinusSunDirOnTopOfAmbient)
{
    const glm::vec3 color(0.8f, 0.6f, 0.4f);
    AddMesh(LmfTest::WriteFloorObj(*dir).string(), "None", color);

    // The default sun travels up and away, so an upward floor gets only the ambient term.
    RenderScene(TopDown());
    // The floor's normal is +Y, and a sun moving upwards gives a negative cosine, which must count
    // as zero and not darken the ambient 0.3.
    EXPECT_TRUE(NearRgb(Centre(), ToRgb(0.3f * color)));

    // A sun travelling straight down faces the floor fully.
    environment.sunDir = {0.0f, -1.0f, 0.0f};
    environment.sunColor = {0.5f, 0.5f, 0.5f};
    RenderScene(TopDown());
    EXPECT_TRUE(NearRgb(Centre(), ToRgb((0.3f + 0.5f) * color)));

    // At 60 degrees the diffuse term halves; the stored direction need not be normalised.
    environment.sunDir = {0.0f, -2.0f, -2.0f * std::sqrt(3.0f)};
    environment.sunColor = {1.0f, 1.0f, 1.0f};
    RenderScene(TopDown());
    EXPECT_TRUE(NearRgb(Centre(), ToRgb((0.3f + 0.5f) * color)));
}

TEST_F(LightingTest, PointLightsFadeWithTheSquareOfDistanceOverRadius)
{
    struct Case {
        const char* what;
        float height; // of the light above the floor's centre
        float radius;
        float expected;
    };
    // The expected value is (1 - distance / radius) squared: height 1 with radius 4 gives 0.75 *
    // 0.75 = 0.5625. Beyond the radius the fade must be cut to zero, since squaring 1 - 5 / 4
    // would give 0.0625 again. The light below is within its radius, but the floor faces away from
    // it.
    const Case cases[] = {
        {"at half the radius", 2.0f, 4.0f, 0.25f},
        {"at a quarter of the radius", 1.0f, 4.0f, 0.5625f},
        {"exactly at the radius", 4.0f, 4.0f, 0.0f},
        {"beyond the radius", 5.0f, 4.0f, 0.0f},
        {"below the floor", -1.0f, 4.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.clear();
        const Rgb lit = LitFloorCentre({{{0.0f, c.height, 0.0f}, {1.0f, 1.0f, 1.0f}, 1.0f, c.radius}});
        EXPECT_TRUE(NearRgb(lit, ToRgb(glm::vec3(c.expected))));
    }

    scene.clear();
    // Intensity 2 times the fade of 0.25 gives 0.5, which then scales each colour channel.
    const Rgb coloured = LitFloorCentre({{{0.0f, 2.0f, 0.0f}, {1.0f, 0.5f, 0.0f}, 2.0f, 4.0f}});
    EXPECT_TRUE(NearRgb(coloured, ToRgb(glm::vec3(0.5f, 0.25f, 0.0f))));
}

TEST_F(LightingTest, OnlyTheFirstFourLightsAreUploaded)
{
    std::vector<Lmf::PointLightData> lights;
    for (int i = 0; i < 5; ++i)
        lights.push_back({{0.0f, 1.0f, 0.0f}, glm::vec3(1.0f), 1.0f, 10.0f + static_cast<float>(i)});
    // The radii run from 10 to 14, so each slot can be told by its radius: the fourth light, in
    // slot 3, has 13. Calling the upload directly fixes the order of the lights.
    renderer->UploadFrameUniforms(glm::mat4(1.0f), environment, lights);

    const GLuint program = CurrentProgram();
    // Starts at a value no upload would give, so a query that writes nothing fails the check.
    GLint count = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "u_PointLightCount"), &count);
    EXPECT_EQ(count, 4);
    float radius = 0.0f;
    glGetUniformfv(program, glGetUniformLocation(program, "u_PointLights[3].radius"), &radius);
    EXPECT_EQ(radius, 13.0f);

    // In a scene, the fifth light visited adds nothing: four lights at a quarter each.
    scene.clear();
    // The five lights are identical, so it doesn't matter in which order the scene visits them.
    // Four add up to 0.2, while a fifth would make it 0.25, a clear step in the pixel.
    std::vector<Lmf::PointLightData> quarterLights(5, {{0.0f, 2.0f, 0.0f}, glm::vec3(0.2f), 1.0f, 4.0f});
    EXPECT_TRUE(NearRgb(LitFloorCentre(quarterLights), ToRgb(glm::vec3(4 * 0.2f * 0.25f))));
}

TEST_F(LightingTest, TextureIsMultipliedByColourAndNoneOrEmptyMeansUntextured)
{
    // With full ambient and a black sun the pixel is just texture times colour: 200 * 0.5, 100 * 1
    // and 50 * 0.5 give 100, 100, 25. The image is one flat colour, so texture coordinates and
    // filtering have no effect.
    environment.ambientStrength = 1.0f;
    environment.sunColor = glm::vec3(0.0f);
    const std::filesystem::path png = dir->path() / "orange.png";
    LmfTest::WritePng(png, LmfTest::Image::Filled(4, 4, {200, 100, 50}));
    const std::string floor = LmfTest::WriteFloorObj(*dir).string();

    struct Case {
        std::string texture;
        Rgb expected;
    };
    const Case cases[] = {
        {png.string(), {100, 100, 25}},
        {"None", ToRgb({0.5f, 1.0f, 0.5f})},
        {"", ToRgb({0.5f, 1.0f, 0.5f})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("texture path '" + c.texture + "'");
        // Otherwise the floors of earlier cases would lie in the same plane as the new one.
        scene.clear();
        AddMesh(floor, c.texture, {0.5f, 1.0f, 0.5f});
        RenderScene(TopDown());
        EXPECT_TRUE(NearRgb(Centre(), c.expected));
    }
}

// Skinning, checked on a hand-made triangle through the main program: bone 0 moves everything
// far off screen, so a vertex drawn in place proves it was not skinned.
class SkinningTest : public LmfTest::RenderFixture {
protected:
    // The attribute pointers below take their offsets and stride from this layout. Location 2, the
    // texture coordinates, is left disabled because the draw is untextured.
    struct SkinnedVertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 texCoords;
        glm::ivec4 boneIds;
        glm::vec4 weights;
    };

    // Draws one triangle whose three vertices share the same bone ids, and tells from the centre
    // pixel whether it stayed in place. The corners at -1 and 3 make it cover the whole view. Only
    // the first two id slots carry weight, 1 each, so ids in the last two have no effect.
    bool TriangleVisible(glm::ivec4 boneIds, bool hasAnimation)
    {
        std::vector<SkinnedVertex> vertices;
        for (glm::vec3 p : {glm::vec3(-1, -1, 0), glm::vec3(3, -1, 0), glm::vec3(-1, 3, 0)})
            vertices.push_back({p, {0, 0, 1}, {0, 0}, boneIds, {1, 1, 0, 0}});
        GLuint vao = 0, vbo = 0;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SkinnedVertex)),
                     vertices.data(), GL_STATIC_DRAW);
        constexpr GLsizei stride = sizeof(SkinnedVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SkinnedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SkinnedVertex, normal)));
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 4, GL_INT, stride, reinterpret_cast<void*>(offsetof(SkinnedVertex, boneIds)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SkinnedVertex, weights)));

        Lmf::BeginScenePass(*framebuffer, glm::vec2(kSize));
        // Black replaces the sky colour, so a missing triangle reads as 0 at the centre.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        environment.ambientStrength = 1.0f;
        // The identity matrix makes the positions clip coordinates. This call must come before
        // CurrentProgram, since it leaves the main program in use for the uniforms and the draw
        // below.
        renderer->UploadFrameUniforms(glm::mat4(1.0f), environment, {});
        const GLuint program = CurrentProgram();
        // All 100 bones carry the same shift, so any bone that is applied moves the triangle out
        // of view. Valid ids are 0 to 99.
        const std::vector<glm::mat4> bones(100, glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 0.0f, 0.0f)));
        Lmf::SetUniform(program, "u_FinalBonesMatrices", std::span<const glm::mat4>(bones));
        Lmf::SetUniform(program, "u_HasAnimation", hasAnimation);
        Lmf::SetUniform(program, "u_Transform", glm::mat4(1.0f));
        Lmf::SetUniform(program, "u_Color", glm::vec3(1.0f));
        Lmf::SetUniform(program, "u_HasTexture", false);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
        // White under full ambient gives about 255 and the cleared background 0, so the exact
        // threshold matters little.
        return Centre()[0] > 200;
    }
};

TEST_F(SkinningTest, BoneIdsPastThePaletteLeaveTheVertexAsImported)
{
    // The control case: bone 0 is applied and the triangle leaves the view. Without it the visible
    // cases would prove nothing.
    EXPECT_FALSE(TriangleVisible({0, -1, -1, -1}, true));
    EXPECT_TRUE(TriangleVisible({0, -1, -1, -1}, false));
    // Id 100 is the first past the palette. Bone 0 in the next slot has weight 1 and would move
    // the vertex, so staying visible shows that one such id cancels skinning for the whole vertex,
    // not just its own slot.
    EXPECT_TRUE(TriangleVisible({100, 0, -1, -1}, true));
    EXPECT_TRUE(TriangleVisible({-1, -1, -1, -1}, true)); // no influence at all
    // A negative id skips only its own slot: bone 0 after it still applies.
    EXPECT_FALSE(TriangleVisible({-1, 0, -1, -1}, true));
}

} // namespace
