// The engine at scale: generated crate scenes of 1,000, 10,000 and 100,000 entities, each in a
// temporary asset folder, through the real program's frame under a hidden window. Prints one
// table: load, save, physics step (engine and direct reference, up to 10,000), edit-mode and
// play-mode frames, the hierarchy panel alone, and the peak memory once the largest scene is
// loaded and drawn. At 10,000 it also times the edit frame's scene pass against a bare loop issuing
// the same draws.
// Needs a display (xvfb-run).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <imgui/backends/imgui_impl_glfw.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "app/Application.h"
#include "bench/support/BenchTable.h"
#include "editor/Panels.h"
#include "render/Frustum.h"
#include "render/MainShader.h"
#include "render/ShaderProgram.h"
#include "scene/SceneFile.h"
#include "sim/PhysicsSystem.h"
#include "support/CrateScene.h"
#include "support/TestSupport.h"
#include "tests/sim/ReferencePhysics.h"
#include "tools/DemoAssets.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kScenePath = "assets/scenes/QuickSave.json";

struct Times {
    double wallMs = NAN;
    double cpuMs = NAN; // this thread's CPU time; the GL driver's own threads are not counted
};

double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median over `runs` calls of one piece of work, wall and CPU time apart.
Times Measure(int runs, const std::function<void()>& work)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuMs();
        work();
        cpu.push_back(ThreadCpuMs() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return {Median(wall), Median(cpu)};
}

struct Row {
    int entities = 0;
    double loadMs = NAN, saveMs = NAN, stepMs = NAN, referenceMs = NAN;
    Times edit, play, playStill, hierarchy, scenePass, bare;
};

// The editor camera where the scene's camera stands, looking down at the crates as it does, so
// both modes see the same crates.
void LookLikeSceneCamera(Lmf::EditorCamera& camera)
{
    camera.SetPosition({0.0f, 20.0f, 40.0f});
    camera.SetOrientation(-90.0f, -25.0f);
}

void Load(Lmf::Application& app)
{
    if (!Lmf::LoadScene(app.CurrentScene(), kScenePath).ok)
        std::printf("scale_bench: the scene did not load\n");
}

Times Frames(Lmf::Application& app, int frames)
{
    app.RunFrame(kFrameTime); // first use of the model and texture, and settling of the panels
    return Measure(frames, [&app] { app.RunFrame(kFrameTime); });
}

// The hierarchy panel alone, inside a UI frame that is then thrown away.
Times HierarchyDraw(Lmf::Application& app, int runs)
{
    Lmf::EditorState state; // nothing selected, as in the program's frames
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();
        const Times one = Measure(1, [&] { Lmf::DrawHierarchy(state, app.CurrentScene()); });
        ImGui::EndFrame();
        wall.push_back(one.wallMs);
        cpu.push_back(one.cpuMs);
    }
    return {Median(wall), Median(cpu)};
}

// A scene pass of the program's size beside the program's own, on its GL context.
struct PassTargets {
    Lmf::Renderer renderer;
    Lmf::Framebuffer framebuffer;
    glm::vec2 size;

    explicit PassTargets(glm::vec2 viewportSize)
        : framebuffer(static_cast<std::int32_t>(viewportSize.x), static_cast<std::int32_t>(viewportSize.y)),
          size(viewportSize)
    {
    }
};

// The edit frame's scene pass alone, waited for, as the render benchmark times it.
Times ScenePass(Lmf::Application& app, PassTargets& pass, int runs)
{
    const auto draw = [&] {
        Lmf::BeginScenePass(pass.framebuffer, pass.size);
        Lmf::DrawScenePass(pass.renderer, app.CurrentScene(), app.Environment(), Lmf::SceneState::Edit, pass.size,
                           app.Camera().Matrices(), kFrameTime);
        glFinish();
    };
    draw(); // first use of the model and texture
    return Measure(runs, draw);
}

// The same scene draws with nothing of the engine around them: the crates the camera can see,
// their matrices computed beforehand, locations looked up once, one texture bound once.
Times BareDraws(Lmf::Application& app, PassTargets& pass, int frames)
{
    const Lmf::GlProgram mainProgram = Lmf::CreateShaderProgram(Lmf::kMainVertexSource, Lmf::kMainFragmentSource);
    const GLuint program = mainProgram.Get();
    const Lmf::Model crate("assets/models/crate.obj");
    const Lmf::Texture texture("assets/textures/crate.png");
    auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    glUseProgram(program);
    glUniform1i(at("u_ShadowMap"), Lmf::kShadowMapUnit); // as the renderer does, or no draw is made
    const GLint viewProjectionAt = at("u_ViewProjection"), transformAt = at("u_Transform"), colorAt = at("u_Color"),
                hasTexture = at("u_HasTexture"), hasAnimation = at("u_HasAnimation"), sampler = at("u_Texture"),
                sunDir = at("u_SunDir"), sunColor = at("u_SunColor"), ambient = at("u_AmbientStrength"),
                lightCount = at("u_PointLightCount");
    const glm::mat4 viewProjection = app.Camera().Matrices().projection * app.Camera().Matrices().view;
    const Lmf::Frustum frustum(viewProjection);
    const Lmf::Box bounds = Lmf::BoundingBox(crate.Vertices());
    std::vector<glm::mat4> transforms;
    app.CurrentScene().view<Lmf::TransformComponent, Lmf::MeshComponent>().each(
        [&](Lmf::EntityHandle, Lmf::TransformComponent& transform, Lmf::MeshComponent&) {
            const glm::mat4 model = transform.GetModelMatrix();
            if (!frustum.Excludes(model, bounds))
                transforms.push_back(model);
        });
    const Lmf::EnvironmentSettings& environment = app.Environment();
    const glm::vec3 white(1.0f);
    const glm::ivec2 size(pass.size);
    return Measure(frames, [&] {
        pass.framebuffer.BindForDrawing();
        glViewport(0, 0, size.x, size.y);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glUniformMatrix4fv(viewProjectionAt, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(sunDir, 1, glm::value_ptr(environment.sunDir));
        glUniform3fv(sunColor, 1, glm::value_ptr(environment.sunColor));
        glUniform1f(ambient, environment.ambientStrength);
        glUniform1i(lightCount, 0);
        glUniform1i(hasAnimation, 0);
        glUniform1i(hasTexture, 1);
        glUniform1i(sampler, 0);
        texture.Bind();
        for (const glm::mat4& transform : transforms) {
            glUniformMatrix4fv(transformAt, 1, GL_FALSE, glm::value_ptr(transform));
            glUniform3fv(colorAt, 1, glm::value_ptr(white));
            crate.Draw();
        }
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    });
}

Row MeasureScene(Lmf::Application& app, int entities)
{
    const bool largest = entities >= 100000;
    const int runs = largest ? 2 : 5;
    const int frames = largest ? 3 : 10;
    Row row;
    row.entities = entities;
    {
        Lmf::Scene generated;
        LmfTest::AddCrateScene(generated, entities);
        row.saveMs = Measure(runs, [&] { Lmf::SaveScene(generated, kScenePath); }).wallMs;
    }
    row.loadMs = Measure(runs, [&] { Load(app); }).wallMs;
    {
        Lmf::Scene scene;
        LmfTest::AddCrateScene(scene, entities);
        Lmf::PhysicsSystem::Stepper physics;
        row.stepMs = Measure(largest ? 10 : 30, [&] { physics.Step(scene, kFrameTime); }).cpuMs;
    }
    if (!largest) {
        Lmf::Scene scene;
        LmfTest::AddCrateScene(scene, entities);
        row.referenceMs = Measure(3, [&] { LmfTest::ReferencePhysicsStep(scene, kFrameTime); }).cpuMs;
    }

    LookLikeSceneCamera(app.Camera());
    row.edit = Frames(app, frames);
    row.hierarchy = HierarchyDraw(app, frames);
    if (entities == 10000) {
        PassTargets pass(app.ViewportSize());
        row.scenePass = ScenePass(app, pass, frames);
        row.bare = BareDraws(app, pass, frames);
    }

    app.SwitchPlayMode(); // PLAY, as the toolbar's button; edit frames moved no crate
    row.play = Frames(app, frames);
    Load(app); // the crates start from the top again
    app.CurrentScene().view<Lmf::RigidBodyComponent>().each(
        [](Lmf::EntityHandle, Lmf::RigidBodyComponent& body) { body.isStatic = true; });
    row.playStill = Frames(app, frames);
    app.SwitchPlayMode(); // STOP
    return row;
}

void PrintTable(const std::vector<Row>& rows, double peakMiB)
{
    std::printf("\nFrames are wall time (main-thread CPU in brackets); the hierarchy is CPU time.\n");
    std::printf("| entities | load ms | save ms | step ms | reference ms | reference / step | edit frame ms | "
                "play frame ms | play, none falling ms | fps falling / none | hierarchy ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        std::printf("| %d | %.0f | %.0f | %.2f | ", r.entities, r.loadMs, r.saveMs, r.stepMs);
        if (std::isnan(r.referenceMs))
            std::printf("- | - | ");
        else
            std::printf("%.1f | %.0fx | ", r.referenceMs, r.referenceMs / r.stepMs);
        std::printf("%.1f (%.1f) | %.1f (%.1f) | %.1f (%.1f) | %.2f | %.2f |\n", r.edit.wallMs, r.edit.cpuMs,
                    r.play.wallMs, r.play.cpuMs, r.playStill.wallMs, r.playStill.cpuMs,
                    r.playStill.wallMs / r.play.wallMs, r.hierarchy.cpuMs);
    }
    for (const Row& r : rows)
        if (!std::isnan(r.bare.cpuMs))
            std::printf("\n%d entities, the edit frame's scene pass against a bare loop of the same draws, "
                        "main-thread CPU: %.2f ms / %.2f ms = %.2fx\n",
                        r.entities, r.scenePass.cpuMs, r.bare.cpuMs, r.scenePass.cpuMs / r.bare.cpuMs);
    std::printf("peak memory with the 100,000-entity scene loaded and drawn: %.0f MiB\n", peakMiB);
}

// The headline figures also go to the table `make bench` gathers from every program.
void AddToSharedTable(LmfBench::Table& table, const std::vector<Row>& rows, double peakMiB)
{
    for (const Row& r : rows) {
        const std::string at = std::to_string(r.entities) + " entities: ";
        table.AddFigure(at + "load", r.loadMs, "ms");
        table.AddFigure(at + "save", r.saveMs, "ms");
        table.AddFigure(at + "physics step", r.stepMs, "ms CPU");
        if (!std::isnan(r.referenceMs))
            table.AddFigure(at + "direct physics step / engine's", r.referenceMs / r.stepMs, "x");
        table.AddFigure(at + "edit frame", r.edit.wallMs, "ms wall");
        table.AddFigure(at + "play frame", r.play.wallMs, "ms wall");
        table.AddFigure(at + "play frame rate, one in five falling / none falling", r.playStill.wallMs / r.play.wallMs,
                        "x");
        table.AddFigure(at + "hierarchy panel", r.hierarchy.cpuMs, "ms CPU");
        if (!std::isnan(r.bare.cpuMs))
            table.AddFigure(at + "scene pass / bare draws, main-thread CPU", r.scenePass.cpuMs / r.bare.cpuMs, "x");
    }
    table.AddFigure("peak memory, 100,000 entities loaded and drawn", peakMiB, "MiB");
}

} // namespace

int main(int, char** argv)
{
    if (!std::getenv("DISPLAY") || !glfwInit()) {
        std::puts("scale_bench needs a display (run it under xvfb-run)");
        return 0;
    }
    // The application's window is made with these hints, since GLFW is already initialised.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);

    const LmfTest::TempDir dir;
    const auto report = Lmf::CopyDemoAssets(std::filesystem::path(LF_SOURCE_DIR) / "assets", dir.path() / "assets");
    if (!report.failed.empty()) {
        std::puts("scale_bench: the demo content, the crate model and texture among it, could not be written");
        return 1;
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path()); // the scene names its files relative to here

    std::vector<Row> rows;
    double peakMiB = 0.0;
    {
        Lmf::Application app;
        for (const int entities : {1000, 10000, 100000}) {
            rows.push_back(MeasureScene(app, entities));
            std::printf("%d entities measured\n", entities);
            std::fflush(stdout);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    std::filesystem::current_path(previous);
    PrintTable(rows, peakMiB);
    LmfBench::Table table(argv[0]);
    AddToSharedTable(table, rows, peakMiB);
    table.Print();
    return 0;
}
