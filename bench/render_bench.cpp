// The scene pass into a 1600 x 900 framebuffer, each against a bare loop of the same GL work with
// nothing of the engine in it:
// - 1,000 textured cubes and 50 animated characters (needs ../shared/assets), against the same
//   single draws with locations looked up once and matrices and poses computed beforehand;
// - a grid of 10,000 and of 100,000 cubes, one model and four textures, all in view from above,
//   against one instanced draw per texture of the same cubes, their instances uploaded each
//   frame as the pass does;
// - the sun's shadows on and off, at 10,000 cubes and at the demo scene through its camera;
// - a whole "--play" frame of the 10,000 cubes (the player's window, scripts, physics, swap),
//   the figure to set beside ../shared/peers/godot3-render/run.sh 10000 multimesh, which draws
//   the same grid the same way.
// Needs a display.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/Application.h"
#include "bench/support/BenchTable.h"
#include "render/Framebuffer.h"
#include "render/InstanceBatches.h"
#include "render/MainShader.h"
#include "render/Renderer.h"
#include "render/ScenePass.h"
#include "render/ShaderProgram.h"
#include "scene/EnvironmentFile.h"
#include "support/TestSupport.h"
#include "tools/DemoAssets.h"
#include "tools/Image.h"
#include "tools/MeshData.h"
#include "tools/ObjWriter.h"

namespace {

constexpr int kCubes = 1000;
constexpr int kCharacters = 50;
// The step handed to each pass and each player frame. It is fixed, so the clips move on by the
// same amount per frame however long a frame really takes.
constexpr float kFrameTime = 1.0f / 60.0f;

// What the shared-assets pair of benchmarks works on. main owns it. The framebuffer and renderer
// are pointers because they can be made only once the window's context exists and must be gone
// before that window is destroyed.
struct Bench {
    GLFWwindow* window = nullptr;
    std::unique_ptr<Lmf::Framebuffer> framebuffer;
    std::unique_ptr<Lmf::Renderer> renderer;
    Lmf::Scene scene;
    Lmf::EnvironmentSettings environment;
    Lmf::CameraMatrices camera;
    std::string cubePath, texturePath, characterPath;
};

// Benchmark functions take nothing but the state, so the pair reaches main's Bench through this
// pointer. It is set before the two are registered, and stays null when the shared assets are
// absent, in which case neither is registered.
Bench* bench = nullptr;

// Fills the scene and the camera. The framebuffer, the renderer and the three paths must be set
// beforehand, since a pass is drawn here.
void BuildScene(Bench& b)
{
    for (int i = 0; i < kCubes; ++i) {
        const Lmf::EntityHandle e = b.scene.create();
        auto& transform = b.scene.emplace<Lmf::TransformComponent>(e);
        // 40 columns and 25 rows going away from the camera. Cube 85 is in column 5 of row 2: x =
        // -12 + 3 - 2.8 = -11.8 and z = -2 - 1.6 = -3.6.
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
        // Two rows of 25 in front of the cubes. Character 30 is in column 5 of row 1: x = -10 + 4
        // = -6 and z = 2 + 1.5 = 3.5. Characters get no material, which is why the bare loop draws
        // them without a texture.
        transform.position = {-10.0f + static_cast<float>(i % 25) * 0.8f, 1.0f, 2.0f + static_cast<float>(i / 25) * 1.5f};
        transform.scale = glm::vec3(0.4f);
        b.scene.emplace<Lmf::MeshComponent>(e).path = b.characterPath;
    }
    // Three lights above the cubes, at x = -6, 0 and 6. They have no mesh, so the bare loop's view
    // of transforms with meshes passes them by.
    for (int i = 0; i < 3; ++i) {
        const Lmf::EntityHandle e = b.scene.create();
        b.scene.emplace<Lmf::TransformComponent>(e).position = {-6.0f + 6.0f * static_cast<float>(i), 2.0f, 0.0f};
        b.scene.emplace<Lmf::PointLightComponent>(e);
    }
    b.camera.view = glm::lookAt(glm::vec3(0.0f, 6.0f, 12.0f), glm::vec3(0.0f, 0.0f, -6.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    b.camera.projection = glm::perspective(glm::radians(45.0f), 1600.0f / 900.0f, 0.1f, 1000.0f);

    // One pass loads the files and hands out the animation names; then every character plays.
    Lmf::BeginScenePass(*b.framebuffer, {1600.0f, 900.0f});
    // The time step is 0, so this loading pass adds no time to the clips.
    Lmf::DrawScenePass(*b.renderer, b.scene, b.environment, Lmf::SceneState::Edit, {1600.0f, 900.0f}, b.camera, 0.0f);
    int n = 0;
    b.scene.view<Lmf::MeshComponent>().each([&](Lmf::EntityHandle, Lmf::MeshComponent& mesh) {
        // Cubes carry a MeshComponent too; the path is what tells the two kinds apart.
        if (mesh.path != b.characterPath)
            return;
        mesh.animationIndex = 2;
        mesh.playing = true;
        // Start times are spread 0.05 apart, from 0 for the first character to 2.45 for the
        // fiftieth, so they are not all given the same moment of the clip.
        mesh.time = 0.05f * static_cast<float>(n++);
    });
}

// Draws the whole pass per iteration and lets the characters play on.
void BM_EngineScenePass(benchmark::State& state)
{
    Bench& b = *bench;
    const glm::vec2 size(1600.0f, 900.0f);
    for (auto _ : state) {
        Lmf::BeginScenePass(*b.framebuffer, size);
        Lmf::DrawScenePass(*b.renderer, b.scene, b.environment, Lmf::SceneState::Edit, size, b.camera, kFrameTime);
        // GL calls may return before the work is done. Waiting here puts the drawing itself into
        // the measured time, and keeps one iteration's work from spilling into the next. The bare
        // loops end the same way, or the ratios would compare different things.
        glFinish();
    }
}

// The same GL work with nothing of the engine in the loop: the main program, the two models and
// the texture are made again here, the character posed like the last one the pass drew.
void BM_BareDraws(benchmark::State& state)
{
    Bench& b = *bench;
    const Lmf::GlProgram mainProgram = Lmf::CreateShaderProgram(Lmf::kMainVertexSource, Lmf::kMainFragmentSource);
    // A plain copy of the name for the GL calls. mainProgram owns the program and has to outlive
    // the loop.
    const GLuint program = mainProgram.Get();
    const Lmf::Model cube(b.cubePath);
    Lmf::Model character(b.characterPath);
    const Lmf::Texture texture(b.texturePath);
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    glUseProgram(program);
    glUniform1i(at("u_ShadowMap"), Lmf::kShadowMapUnit); // as the renderer does, or no draw is made
    // glGetUniformLocation gives -1 for a name the program does not have, and glUniform ignores -1
    // without an error. A uniform renamed in the shader therefore has to be renamed here as well.
    const GLint viewProjection = at("u_ViewProjection"), transformAt = at("u_Transform"), colorAt = at("u_Color"),
                hasTexture = at("u_HasTexture"), hasAnimation = at("u_HasAnimation"), sampler = at("u_Texture"),
                bones = at("u_FinalBonesMatrices"), sunDir = at("u_SunDir"), sunColor = at("u_SunColor"),
                ambient = at("u_AmbientStrength"), lightCount = at("u_PointLightCount");
    // What the loop needs to know of an entity, worked out beforehand so that the scene is not
    // touched while measuring.
    struct Draw {
        glm::mat4 transform;
        bool animated;
    };
    std::vector<Draw> draws;
    Lmf::MeshComponent lastCharacter;
    b.scene.view<Lmf::TransformComponent, Lmf::MeshComponent>().each(
        [&](Lmf::EntityHandle, Lmf::TransformComponent& t, Lmf::MeshComponent& m) {
            draws.push_back({t.GetModelMatrix(), m.path == b.characterPath});
            // Overwritten by each character in turn, so after the walk it holds a copy of the last
            // one visited, with its clip and time.
            if (m.path == b.characterPath)
                lastCharacter = m;
        });
    // Posed once, outside the loop. The bare figure thus holds the upload of the bone matrices but
    // not the work of computing them, which stays on the engine's side of the ratio.
    character.UpdateAnimation(lastCharacter);
    // The uniform locations of one element of the shader's light array, with the values to send
    // there.
    struct LightAt {
        GLint position, color, intensity, radius;
        Lmf::PointLightData light;
    };
    std::vector<LightAt> lights;
    b.scene.view<Lmf::TransformComponent, Lmf::PointLightComponent>().each(
        [&](Lmf::EntityHandle, Lmf::TransformComponent& t, Lmf::PointLightComponent& l) {
            // Members of an array of structs are looked up by their full names. The size before
            // the push is the new light's index, so the second light gives
            // "u_PointLights[1].position" and so on.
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
        // Lights, sun and camera are the same for all draws, so they are sent once a frame; what
        // differs by entity follows in the draw loop.
        for (const LightAt& l : lights) {
            glUniform3fv(l.position, 1, glm::value_ptr(l.light.position));
            glUniform3fv(l.color, 1, glm::value_ptr(l.light.color));
            glUniform1f(l.intensity, l.light.intensity);
            glUniform1f(l.radius, l.light.radius);
        }
        glUniform1i(lightCount, static_cast<GLint>(lights.size()));
        for (const Draw& d : draws) {
            const Lmf::Model& model = d.animated ? character : cube;
            // The same pose is sent again for each character, 50 uploads a frame, because separate
            // characters would each need their own. pose[0] requires a model with at least one
            // bone.
            if (d.animated)
                glUniformMatrix4fv(bones, static_cast<GLsizei>(pose.size()), GL_FALSE, glm::value_ptr(pose[0]));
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

// The grid the peer draws: `count` cubes 0.75 across, one unit apart, each turned by its index
// in degrees (mod 90), the four textures taking turns; a camera straight above that sees them all.
constexpr int kTextures = 4;
constexpr glm::vec2 kFrameSize(1600.0f, 900.0f);

// The folder and the paths of the files in it. The paths point into dir, so they are of use only
// as long as it lives.
struct CubeFiles {
    LmfTest::TempDir dir;
    std::string model;
    std::string textures[kTextures];
};

void WriteCubeFiles(CubeFiles& files)
{
    Lmf::MeshData cube;
    Lmf::AppendBox(cube, glm::vec3(0.0f), glm::vec3(0.75f));
    // The folder has to exist before the model and the textures are written into it. PlayFrameMs
    // later saves its scene here too.
    std::filesystem::create_directories(files.dir.path() / "assets");
    files.model = (files.dir.path() / "assets/cube.obj").string();
    Lmf::WriteObj(files.model, cube, "Cube");
    // The peer's four colours: hues a quarter turn apart.
    const glm::vec3 colors[kTextures] = {{0.8f, 0.2f, 0.2f}, {0.5f, 0.8f, 0.2f}, {0.2f, 0.8f, 0.8f}, {0.5f, 0.2f, 0.8f}};
    for (int t = 0; t < kTextures; ++t) {
        files.textures[t] = (files.dir.path() / ("assets/tex" + std::to_string(t) + ".png")).string();
        // The painter ignores the pixel's position, so each texture is a single flat colour.
        Lmf::WritePng(files.textures[t], Lmf::Paint(64, 64, [&](int, int) { return colors[t]; }));
    }
}

const CubeFiles& Files()
{
    // Made on the first call and shared by all later ones, so the files are written once per run.
    // The comma expression runs WriteCubeFiles as the initialiser of a static, which the language
    // does once; files comes first because that call fills it.
    static CubeFiles files;
    static const bool written = (WriteCubeFiles(files), true);
    (void)written;
    return files;
}

// The side of the smallest square that holds count cubes: 100 for 10,000, and 317 for 100,000 (the
// root is 316.2), whose last rows are then not all filled.
int GridSide(int count) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))); }

void AddCubeGrid(Lmf::Scene& scene, int count)
{
    const CubeFiles& files = Files();
    const int side = GridSide(count);
    for (int i = 0; i < count; ++i) {
        const Lmf::EntityHandle e = scene.create();
        scene.emplace<Lmf::TagComponent>(e, "Cube"); // a scene file holds tagged entities
        // Row by row along x. With 10,000 cubes, cube 250 stands at x = 50, z = 2, is turned by
        // 250 % 90 = 70 degrees and takes texture 250 % 4 = 2.
        scene.emplace<Lmf::TransformComponent>(e, glm::vec3(static_cast<float>(i % side), 0.0f, static_cast<float>(i / side)),
                                               glm::vec3(0.0f, static_cast<float>(i % 90), 0.0f));
        scene.emplace<Lmf::MeshComponent>(e).path = files.model;
        scene.emplace<Lmf::MaterialComponent>(e).texturePath = files.textures[i % kTextures];
    }
}

// The peer's camera: 45 degrees, straight down, high enough for the whole grid.
Lmf::TransformComponent GridCameraPlace(int count, float& farPlane)
{
    const float half = static_cast<float>(GridSide(count)) * 0.5f;
    // Half the grid divided by the tangent of half the viewing angle is the height at which it
    // just fits; 15 percent and 2 units are added as a margin. For 10,000 cubes: 50 / 0.414 =
    // 120.7, times 1.15 plus 2 gives about 140.8. The angle is the vertical one, and the frame is
    // wider than it is high, so the width fits as well.
    const float height = half / std::tan(glm::radians(22.5f)) * 1.15f + 2.0f;
    // Handed back beside the place because it depends on the height: about 291.6 for a height of
    // 140.8, well below the cubes.
    farPlane = height * 2.0f + 10.0f;
    return {glm::vec3(half, height, half), glm::vec3(-90.0f, 0.0f, 0.0f), glm::vec3(1.0f)};
}

Lmf::CameraMatrices GridCamera(int count)
{
    float farPlane = 0.0f;
    const Lmf::TransformComponent place = GridCameraPlace(count, farPlane);
    // The view matrix is the inverse of the camera's own placement. The near plane of 0.05 is
    // repeated in PlayFrameMs; change both together, so that the two show the same picture.
    return {glm::inverse(place.GetModelMatrix()),
            glm::perspective(glm::radians(45.0f), kFrameSize.x / kFrameSize.y, 0.05f, farPlane)};
}

Lmf::EnvironmentSettings GridEnvironment(bool shadows)
{
    Lmf::EnvironmentSettings environment;
    environment.sunDir = {-0.43f, -0.87f, -0.25f};
    environment.shadows = shadows;
    return environment;
}

// One Renderer and scene framebuffer for the grid and demo passes, made on first use.
struct PassTargets {
    // Both members make GL objects, so a PassTargets may be built only while a context is current.
    Lmf::Framebuffer framebuffer{static_cast<std::int32_t>(kFrameSize.x), static_cast<std::int32_t>(kFrameSize.y)};
    Lmf::Renderer renderer;
};

// A global rather than a static inside Targets(), so that main can release it before the window
// goes.
std::unique_ptr<PassTargets> targets;

PassTargets& Targets()
{
    if (!targets)
        targets = std::make_unique<PassTargets>();
    return *targets;
}

// Shared by the grid and the demo, which differ in scene, environment, mode and camera. The first
// pass stands outside the loop, so loading is not measured.
void RunScenePasses(benchmark::State& state, Lmf::Scene& scene, const Lmf::EnvironmentSettings& environment,
                    Lmf::SceneState mode, const Lmf::CameraMatrices& camera)
{
    PassTargets& targets = Targets();
    const auto pass = [&] {
        Lmf::BeginScenePass(targets.framebuffer, kFrameSize);
        Lmf::DrawScenePass(targets.renderer, scene, environment, mode, kFrameSize, camera, kFrameTime);
        glFinish();
    };
    pass(); // loads the files
    for (auto _ : state)
        pass();
}

void BM_GridScenePass(benchmark::State& state)
{
    // The first argument is the number of cubes, the second turns the shadows on when it is not 0.
    // The scene is built anew on each call, outside the measured loop.
    const int count = static_cast<int>(state.range(0));
    Lmf::Scene scene;
    AddCubeGrid(scene, count);
    RunScenePasses(state, scene, GridEnvironment(state.range(1) != 0), Lmf::SceneState::Edit, GridCamera(count));
}

// The same cubes through the main program with one instanced draw per texture, the instances
// computed beforehand but uploaded every frame, locations looked up once.
void BM_GridBareInstanced(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const CubeFiles& files = Files();
    const Lmf::GlProgram mainProgram = Lmf::CreateShaderProgram(Lmf::kMainVertexSource, Lmf::kMainFragmentSource);
    const GLuint program = mainProgram.Get();
    const Lmf::Model cube(files.model);
    std::vector<std::unique_ptr<Lmf::Texture>> textures;
    for (const std::string& path : files.textures)
        textures.push_back(std::make_unique<Lmf::Texture>(path));
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    glUseProgram(program);
    glUniform1i(at("u_ShadowMap"), Lmf::kShadowMapUnit); // as the renderer does, or no draw is made
    const GLint viewProjection = at("u_ViewProjection"), instanced = at("u_Instanced"), hasTexture = at("u_HasTexture"),
                hasAnimation = at("u_HasAnimation"), sampler = at("u_Texture"), sunDir = at("u_SunDir"),
                sunColor = at("u_SunColor"), ambient = at("u_AmbientStrength"), lightCount = at("u_PointLightCount"),
                shadows = at("u_Shadows");
    // One cube as the vertex attributes below read it: 64 bytes of matrix, then 12 of colour. The
    // offsets and the stride come from this layout, so a field added or moved here needs the same
    // change there.
    struct Instance {
        glm::mat4 transform;
        glm::vec3 color;
    };
    std::vector<Instance> instances[kTextures];
    Lmf::Scene scene;
    AddCubeGrid(scene, count);
    int i = 0;
    scene.view<Lmf::TransformComponent>().each([&](Lmf::EntityHandle, Lmf::TransformComponent& t) {
        // Grouped by turn, as AddCubeGrid hands out the textures: 10,000 cubes make four groups of
        // 2,500. A group holds the very cubes of its texture as long as the view visits them in
        // the order they were created.
        instances[i++ % kTextures].push_back({t.GetModelMatrix(), glm::vec3(1.0f)});
    });
    const Lmf::CameraMatrices camera = GridCamera(count);
    const glm::mat4 vp = camera.projection * camera.view;
    // Shadows are off because this loop draws no shadow map; it is to be compared with the grid
    // pass at shadows:0.
    const Lmf::EnvironmentSettings environment = GridEnvironment(false);
    // One buffer serves all four textures: it is refilled before each draw, and glBufferData gives
    // it new storage, so the draws already issued keep their data.
    const Lmf::GlBuffer buffer = Lmf::GlBuffer::Generate();
    PassTargets& targets = Targets();

    for (auto _ : state) {
        targets.framebuffer.BindForDrawing();
        glViewport(0, 0, static_cast<GLsizei>(kFrameSize.x), static_cast<GLsizei>(kFrameSize.y));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3fv(sunDir, 1, glm::value_ptr(environment.sunDir));
        glUniform3fv(sunColor, 1, glm::value_ptr(environment.sunColor));
        glUniform1f(ambient, environment.ambientStrength);
        glUniform1i(lightCount, 0);
        glUniform1i(shadows, 0);
        glUniform1i(hasAnimation, 0);
        glUniform1i(instanced, 1);
        glUniform1i(hasTexture, 1);
        glUniform1i(sampler, 0);
        for (int t = 0; t < kTextures; ++t) {
            textures[static_cast<std::size_t>(t)]->Bind();
            cube.BindVertexArray();
            glBindBuffer(GL_ARRAY_BUFFER, buffer.Get());
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances[t].size() * sizeof(Instance)),
                         instances[t].data(), GL_STREAM_DRAW);
            // A mat4 attribute takes four locations in a row, one per column, at offsets 0, 16, 32
            // and 48. The pointers refer to the buffer bound at this moment and are stored in the
            // cube's vertex array, so both must be bound first.
            for (GLuint column = 0; column < 4; ++column) {
                glEnableVertexAttribArray(Lmf::kInstanceTransformLocation + column);
                glVertexAttribPointer(Lmf::kInstanceTransformLocation + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<const void*>(column * sizeof(glm::vec4)));
                // A divisor of 1 moves the attribute on once per instance instead of once per
                // vertex.
                glVertexAttribDivisor(Lmf::kInstanceTransformLocation + column, 1);
            }
            glEnableVertexAttribArray(Lmf::kInstanceColorLocation);
            glVertexAttribPointer(Lmf::kInstanceColorLocation, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(sizeof(glm::mat4)));
            glVertexAttribDivisor(Lmf::kInstanceColorLocation, 1);
            // The null pointer is an offset of 0 into the index buffer that belongs to the bound
            // vertex array.
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(cube.Indices().size()), GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(instances[t].size()));
        }
        glUniform1i(instanced, 0);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
}

// The demo scene as `make run` shows it in play, through its camera, its clips playing.
void BM_DemoScenePass(benchmark::State& state)
{
    // Static, so the demo is copied once and serves both shadow settings. One file that failed to
    // copy is enough to skip the benchmark.
    static const LmfTest::TempDir demo;
    static const bool made = Lmf::CopyDemoAssets(std::filesystem::path(LF_SOURCE_DIR) / "assets", demo.path() / "assets").failed.empty();
    if (!made) {
        state.SkipWithError("the demo content could not be written");
        return;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(demo.path()); // the scene names its files relative to here
    Lmf::Scene scene;
    Lmf::EnvironmentSettings environment;
    if (!Lmf::LoadSceneAndEnvironment(scene, environment, "assets/scenes/Demo.json").ok) {
        // No return here: the working folder has to be set back below whether or not the scene
        // loaded.
        state.SkipWithError("the demo scene did not load");
    } else {
        environment.shadows = state.range(0) != 0;
        RunScenePasses(state, scene, environment, Lmf::SceneState::Play, {});
    }
    std::filesystem::current_path(previous);
}

// Measured in wall time, since waiting in glFinish for the GPU need not count as processor time.
// The argument names become part of the row names, as in "cubes:10000/shadows:0", which main uses
// for its ratios; rename both together.
BENCHMARK(BM_GridScenePass)->ArgNames({"cubes", "shadows"})->Args({10000, 0})->Args({100000, 0})->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_GridBareInstanced)->ArgName("cubes")->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DemoScenePass)->ArgName("shadows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Mean wall time of a "--play" frame of the 10,000 cubes, after a warm-up, as the peer counts.
double PlayFrameMs()
{
    constexpr int kCount = 10000;
    const CubeFiles& files = Files();
    const std::filesystem::path previous = std::filesystem::current_path();
    // The scene is saved and opened by a path relative to this folder.
    std::filesystem::current_path(files.dir.path());
    {
        Lmf::Scene scene;
        AddCubeGrid(scene, kCount);
        const Lmf::EntityHandle camera = scene.create();
        scene.emplace<Lmf::TagComponent>(camera, "Camera");
        float farPlane = 0.0f;
        // This call also sets farPlane, so it must come before the lens takes the value.
        scene.emplace<Lmf::TransformComponent>(camera, GridCameraPlace(kCount, farPlane));
        Lmf::CameraComponent& lens = scene.emplace<Lmf::CameraComponent>(camera);
        lens.nearPlane = 0.05f;
        lens.farPlane = farPlane;
        const Lmf::FileResult saved = Lmf::SaveSceneAndEnvironment(scene, GridEnvironment(false), "assets/Cubes.json");
        if (!saved.ok)
            std::printf("render_bench: %s\n", saved.error.c_str());
    }
    // Stays "not a number" when the player throws, so a failed start cannot pass for a measured
    // time.
    double ms = NAN;
    try {
        // Lives inside the try block, so the player is gone, even after an exception, before the
        // folder is set back and main opens its own window.
        Lmf::Application player(std::string("assets/Cubes.json"));
        for (int i = 0; i < 60; ++i)
            player.RunFrame(kFrameTime);
        constexpr int kFrames = 300;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i)
            player.RunFrame(kFrameTime);
        // The total over 300 frames divided by their number: 1.5 seconds would give 5 ms. The 60
        // frames before the clock starts are not counted.
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kFrames;
    } catch (const std::exception& e) {
        std::printf("render_bench: the player did not start: %s\n", e.what());
    }
    std::filesystem::current_path(previous);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    // Having no display is reported but ends with 0, so a machine without one does not count as a
    // failure.
    if (!std::getenv("DISPLAY")) {
        std::puts("render_bench needs a display");
        return 0;
    }
    // First, while no window of this program is open: the player makes and ends its own.
    const double playMs = PlayFrameMs();

    const auto assets = LmfTest::SharedAssetsDir();
    Bench b;
    b.window = LmfTest::OpenHiddenWindow(1600, 900, "render_bench");
    if (!b.window) {
        std::puts("render_bench could not open a window");
        return 0;
    }
    // Set once for the whole run: the bare loops clear the depth buffer but do not turn the test
    // on themselves.
    glEnable(GL_DEPTH_TEST);
    // The grid and the demo make their own files and run either way; just the pair with the
    // characters depends on this folder.
    if (assets) {
        b.framebuffer = std::make_unique<Lmf::Framebuffer>(1600, 900);
        b.renderer = std::make_unique<Lmf::Renderer>();
        b.cubePath = (*assets / "cube.obj").string();
        b.texturePath = (*assets / "cube_diffuse.png").string();
        b.characterPath = (*assets / "greenman.glb").string();
        BuildScene(b);
        bench = &b;
        // Registered by hand because it is known only now whether the assets are there. This has
        // to happen before table.Run, and after bench is set.
        benchmark::RegisterBenchmark("BM_EngineScenePass", BM_EngineScenePass)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
        benchmark::RegisterBenchmark("BM_BareDraws", BM_BareDraws)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
    } else {
        std::puts("render_bench: ../shared/assets is absent, so the characters' pass is left out");
    }

    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.AddRatio("scene pass / bare draws", "BM_EngineScenePass", "BM_BareDraws");
    table.AddRatio("scene pass / bare instanced, 10,000 cubes", "BM_GridScenePass/cubes:10000/shadows:0",
                   "BM_GridBareInstanced/cubes:10000");
    table.AddRatio("scene pass / bare instanced, 100,000 cubes", "BM_GridScenePass/cubes:100000/shadows:0",
                   "BM_GridBareInstanced/cubes:100000");
    table.AddRatio("scene pass, shadows on / off, 10,000 cubes", "BM_GridScenePass/cubes:10000/shadows:1",
                   "BM_GridScenePass/cubes:10000/shadows:0");
    table.AddRatio("scene pass, shadows on / off, demo scene", "BM_DemoScenePass/shadows:1", "BM_DemoScenePass/shadows:0");
    table.AddFigure("--play frame, 10,000 textured cubes (peer: godot3-render 10000 multimesh)", playMs, "ms wall");
    table.Print();

    // These free GL objects, so they go before the window and its context. Left to the end of
    // main, b would be destroyed after glfwDestroyWindow.
    b.renderer.reset();
    b.framebuffer.reset();
    targets.reset(); // its GL names go while the context is current
    glfwDestroyWindow(b.window);
    return 0;
}
