// The scene pass for 1,000 textured cubes and 50 animated characters into a 1600 x 900
// framebuffer, against a bare loop that issues the same draws with the same program, buffers and
// texture and nothing else (locations looked up once, matrices and poses computed beforehand).
// Needs a display and ../shared/assets.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/support/BenchTable.h"
#include "render/Framebuffer.h"
#include "render/MainShader.h"
#include "render/Renderer.h"
#include "render/ScenePass.h"
#include "render/ShaderProgram.h"
#include "support/TestSupport.h"

namespace {

// Times two ways of drawing one fixed scene and reports their ratio. The entry point opens a
// hidden window, creates the GL objects, fills a shared scene and publishes it through a global
// pointer before the benchmarks run. One benchmark calls the engine's scene pass on that scene;
// the other first flattens the scene into plain arrays, then replays them with raw GL calls. Both
// end each iteration with glFinish, so the measured time includes the GPU's work.
constexpr int kCubes = 1000;
constexpr int kCharacters = 50;
// A fixed step, passed whatever the real speed of the loop, so a slow machine is given the same
// time step as a fast one.
constexpr float kFrameTime = 1.0f / 60.0f;

// The GL-backed members are pointers because they can be created only once a window exists, and
// must be released before it is destroyed. The window itself is a raw pointer that main destroys.
struct Bench {
    GLFWwindow* window = nullptr;
    std::unique_ptr<Lmf::Framebuffer> framebuffer;
    std::unique_ptr<Lmf::Renderer> renderer;
    Lmf::Scene scene;
    Lmf::EnvironmentSettings environment;
    Lmf::CameraMatrices camera;
    std::string cubePath, texturePath, characterPath;
};

// Registered benchmarks receive only their State, so the scene reaches them through this pointer.
// It points at a local of main and must be set before the table runs.
Bench* bench = nullptr;

// Needs the framebuffer and renderer to exist already, because it draws one pass itself.
void BuildScene(Bench& b)
{
    for (int i = 0; i < kCubes; ++i) {
        const Lmf::EntityHandle e = b.scene.create();
        auto& transform = b.scene.emplace<Lmf::TransformComponent>(e);
        // A grid of 40 columns by 25 rows: cube 999 has column 39 and row 24, so it stands at x =
        // -14.8 + 23.4 = 8.6 and z = -2 - 19.2 = -21.2.
        transform.position = {-12.0f + static_cast<float>(i % 40) * 0.6f - 2.8f, 0.0f,
                              -2.0f - static_cast<float>(i / 40) * 0.8f};
        transform.scale = glm::vec3(0.15f);
        transform.rotation = {0.0f, static_cast<float>(i % 90), 0.0f};
        b.scene.emplace<Lmf::MeshComponent>(e).path = b.cubePath;
        b.scene.emplace<Lmf::MaterialComponent>(e).texturePath = b.texturePath;
    }
    for (int i = 0; i < kCharacters; ++i) {
        const Lmf::EntityHandle e = b.scene.create();
        auto& transform = b.scene.emplace<Lmf::TransformComponent>(e);
        // Two rows of 25: character 0 is at x = -10, z = 2, and character 49 at x = 9.2, z = 3.5.
        transform.position = {-10.0f + static_cast<float>(i % 25) * 0.8f, 1.0f, 2.0f + static_cast<float>(i / 25) * 1.5f};
        transform.scale = glm::vec3(0.4f);
        // Characters get no material, which the bare loop mirrors by turning u_HasTexture off for
        // them.
        b.scene.emplace<Lmf::MeshComponent>(e).path = b.characterPath;
    }
    for (int i = 0; i < 3; ++i) {
        const Lmf::EntityHandle e = b.scene.create();
        b.scene.emplace<Lmf::TransformComponent>(e).position = {-6.0f + 6.0f * static_cast<float>(i), 2.0f, 0.0f};
        b.scene.emplace<Lmf::PointLightComponent>(e);
    }
    b.camera.view = glm::lookAt(glm::vec3(0.0f, 6.0f, 12.0f), glm::vec3(0.0f, 0.0f, -6.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    b.camera.projection = glm::perspective(glm::radians(45.0f), 1600.0f / 900.0f, 0.1f, 1000.0f);

    // One pass loads the files and hands out the animation names; then every character plays.
    Lmf::BeginScenePass(*b.framebuffer, {1600.0f, 900.0f});
    // A zero time step, so this warm-up pass adds no frame time before the start times are set
    // below.
    Lmf::DrawScenePass(*b.renderer, b.scene, b.environment, Lmf::SceneState::Edit, {1600.0f, 900.0f}, b.camera, 0.0f);
    int n = 0;
    b.scene.view<Lmf::MeshComponent>().each([&](Lmf::EntityHandle, Lmf::MeshComponent& mesh) {
        if (mesh.path != b.characterPath)
            return;
        mesh.animationIndex = 2;
        mesh.playing = true;
        // Start times are staggered by 0.05 in the order the view visits the characters, from 0
        // for the first to 2.45 for the fiftieth, so they don't all start at the same moment.
        mesh.time = 0.05f * static_cast<float>(n++);
    });
}

void BM_EngineScenePass(benchmark::State& state)
{
    Bench& b = *bench;
    const glm::vec2 size(1600.0f, 900.0f);
    for (auto _ : state) {
        Lmf::BeginScenePass(*b.framebuffer, size);
        Lmf::DrawScenePass(*b.renderer, b.scene, b.environment, Lmf::SceneState::Edit, size, b.camera, kFrameTime);
        // GL calls may return before the GPU has drawn anything; without this wait the loop could
        // time little more than queuing commands.
        glFinish();
    }
}

// The same GL work with nothing of the engine in the loop: the main program, the two models and
// the texture are made again here, the character posed like the last one the pass drew.
void BM_BareDraws(benchmark::State& state)
{
    Bench& b = *bench;
    const Lmf::GlProgram mainProgram = Lmf::CreateShaderProgram(Lmf::kMainVertexSource, Lmf::kMainFragmentSource);
    const GLuint program = mainProgram.Get();
    const Lmf::Model cube(b.cubePath);
    Lmf::Model character(b.characterPath);
    const Lmf::Texture texture(b.texturePath);
    // A name the linked program doesn't use gives -1, and glUniform calls ignore that location.
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    const GLint viewProjection = at("u_ViewProjection"), transformAt = at("u_Transform"), colorAt = at("u_Color"),
                hasTexture = at("u_HasTexture"), hasAnimation = at("u_HasAnimation"), sampler = at("u_Texture"),
                bones = at("u_FinalBonesMatrices"), sunDir = at("u_SunDir"), sunColor = at("u_SunColor"),
                ambient = at("u_AmbientStrength"), lightCount = at("u_PointLightCount");
    struct Draw {
        glm::mat4 transform;
        bool animated;
    };
    std::vector<Draw> draws;
    Lmf::MeshComponent lastCharacter;
    b.scene.view<Lmf::TransformComponent, Lmf::MeshComponent>().each(
        [&](Lmf::EntityHandle, Lmf::TransformComponent& t, Lmf::MeshComponent& m) {
            draws.push_back({t.GetModelMatrix(), m.path == b.characterPath});
            // Each match overwrites the one before, so the last character in view order is kept.
            if (m.path == b.characterPath)
                lastCharacter = m;
        });
    // Posed once, outside the timed loop; all the characters are then drawn with this one pose.
    character.UpdateAnimation(lastCharacter);
    struct LightAt {
        GLint position, color, intensity, radius;
        Lmf::PointLightData light;
    };
    std::vector<LightAt> lights;
    b.scene.view<Lmf::TransformComponent, Lmf::PointLightComponent>().each(
        [&](Lmf::EntityHandle, Lmf::TransformComponent& t, Lmf::PointLightComponent& l) {
            // The size before the push is the new light's index, so the first light looks up
            // u_PointLights[0].position and the third u_PointLights[2].position.
            const std::string element = "u_PointLights[" + std::to_string(lights.size()) + "]";
            lights.push_back({at((element + ".position").c_str()), at((element + ".color").c_str()),
                              at((element + ".intensity").c_str()), at((element + ".radius").c_str()),
                              {t.position, l.color, l.intensity, l.radius}});
        });
    const std::vector<glm::mat4> pose = character.Palette();
    const glm::mat4 vp = b.camera.projection * b.camera.view;
    const glm::vec3 white(1.0f);

    for (auto _ : state) {
        b.framebuffer->BindForDrawing();
        glViewport(0, 0, 1600, 900);
        glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(sunDir, 1, glm::value_ptr(b.environment.sunDir));
        glUniform3fv(sunColor, 1, glm::value_ptr(b.environment.sunColor));
        glUniform1f(ambient, b.environment.ambientStrength);
        for (const LightAt& l : lights) {
            glUniform3fv(l.position, 1, glm::value_ptr(l.light.position));
            glUniform3fv(l.color, 1, glm::value_ptr(l.light.color));
            glUniform1f(l.intensity, l.light.intensity);
            glUniform1f(l.radius, l.light.radius);
        }
        glUniform1i(lightCount, static_cast<GLint>(lights.size()));
        for (const Draw& d : draws) {
            const Lmf::Model& model = d.animated ? character : cube;
            // The same palette is uploaded again for every character, keeping the cost of one bone
            // upload per animated draw. Taking pose[0] requires a palette that isn't empty.
            if (d.animated)
                glUniformMatrix4fv(bones, static_cast<GLsizei>(pose.size()), GL_FALSE, glm::value_ptr(pose[0]));
            // Uniform values stay in the program between draws, so this flag and u_HasTexture are
            // set for both kinds of model; otherwise a cube after a character would inherit its
            // settings.
            glUniform1i(hasAnimation, d.animated);
            if (!d.animated)
                texture.Bind();
            glUniformMatrix4fv(transformAt, 1, GL_FALSE, glm::value_ptr(d.transform));
            glUniform3fv(colorAt, 1, glm::value_ptr(white));
            glUniform1i(hasTexture, !d.animated);
            glUniform1i(sampler, 0);
            model.Draw();
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
}

// Wall time is used because waiting in glFinish may cost little CPU time.
BENCHMARK(BM_EngineScenePass)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_BareDraws)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    const auto assets = LmfTest::SharedAssetsDir();
    Bench b;
    b.window = assets ? LmfTest::OpenHiddenWindow(1600, 900, "render_bench") : nullptr;
    if (!b.window) {
        std::puts("render_bench needs a display and ../shared/assets");
        // Returns success, so a machine without a display or the assets skips the benchmark
        // instead of failing.
        return 0;
    }
    // Depth testing is context state, set once here and not touched by the bare loop.
    glEnable(GL_DEPTH_TEST);
    b.framebuffer = std::make_unique<Lmf::Framebuffer>(1600, 900);
    b.renderer = std::make_unique<Lmf::Renderer>();
    b.cubePath = (*assets / "cube.obj").string();
    b.texturePath = (*assets / "cube_diffuse.png").string();
    b.characterPath = (*assets / "greenman.glb").string();
    BuildScene(b);
    bench = &b;

    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.AddRatio("scene pass / bare draws", "BM_EngineScenePass", "BM_BareDraws");
    table.Print();

    // These would otherwise be destroyed with b at the end of main, after the window and its GL
    // context are gone.
    b.renderer.reset();
    b.framebuffer.reset();
    glfwDestroyWindow(b.window);
    return 0;
}
