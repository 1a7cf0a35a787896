// The UI part of an editor frame (begin, every panel, end; no GL) on a 1,000-crate scene with
// the selection shown in the inspector: with the default docked layout, with all seven panels
// as tabs of one leaf, and while a panel is dragged over the drop zones. Docking should cost
// nothing visible: the ratio rows stay near 1.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "bench/support/BenchTable.h"
#include "editor/EditorState.h"
#include "support/CrateScene.h"

namespace {

using namespace Lmf;

struct UiWorld {
    Scene scene;
    EnvironmentSettings environment;
    EditorState state;
    CameraMatrices camera;
    glm::vec2 viewportSize{1600.0f, 900.0f};
    SceneState sceneState = SceneState::Edit;

    UiWorld()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1600.0f, 900.0f);
        io.DeltaTime = 1.0f / 60.0f;
        io.Fonts->Build();
        LmfTest::AddCrateScene(scene, 1000);
        state.selectedEntity = scene.view<TagComponent>().entities()[0];
        Frame();
    }
    ~UiWorld() { ImGui::DestroyContext(); }
    void Frame()
    {
        ImGui::NewFrame();
        state.DrawPanels(scene, camera, environment, 1, 0, &viewportSize, sceneState);
        ImGui::Render();
    }
};

void BM_UiFrameDefaultLayout(benchmark::State& state)
{
    UiWorld world;
    for (auto _ : state)
        world.Frame();
}
BENCHMARK(BM_UiFrameDefaultLayout)->Unit(benchmark::kMicrosecond);

void BM_UiFrameAllPanelsAsTabs(benchmark::State& state)
{
    UiWorld world;
    world.state.showAnimationEditor = true;
    for (Panel panel : kDockPanels)
        DockPanel(world.state.dock.layout, panel, {Panel::Scene, DockZone::Centre});
    ActivateTab(world.state.dock.layout, Panel::Inspector);
    world.Frame();
    for (auto _ : state)
        world.Frame();
}
BENCHMARK(BM_UiFrameAllPanelsAsTabs)->Unit(benchmark::kMicrosecond);

// "Console" held by its title over the middle of "Scene 3D": zones and preview drawn each frame.
void BM_UiFrameWhileDragging(benchmark::State& state)
{
    UiWorld world;
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(1000.0f, 657.0f);
    world.Frame();
    io.MouseDown[0] = true;
    world.Frame();
    for (float x = 1000.0f; x > 700.0f; x -= 30.0f) {
        io.MousePos = ImVec2(x, 400.0f);
        world.Frame();
    }
    if (!world.state.dock.drag)
        state.SkipWithError("the console is not being dragged");
    for (auto _ : state)
        world.Frame();
}
BENCHMARK(BM_UiFrameWhileDragging)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.AddRatio("UI frame, all panels as tabs / default layout", "BM_UiFrameAllPanelsAsTabs",
                   "BM_UiFrameDefaultLayout");
    table.AddRatio("UI frame, dragging a panel / default layout", "BM_UiFrameWhileDragging", "BM_UiFrameDefaultLayout");
    table.Print();
    return 0;
}
