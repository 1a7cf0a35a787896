// The UI part of an editor frame (begin, every panel, end; no GL) on a 1,000-crate scene with
// the selection shown in the inspector: with the default docked layout, with all seven panels
// as tabs of one leaf, and while a panel is dragged over the drop zones. Docking should cost
// nothing visible: the ratio rows stay near 1. With "Inspector" and "Scene 3D" torn off into
// windows of their own, their UI frames count too, with their GL drawing and swaps (no vertical
// sync): the cost of a second UI context per window.

#include <benchmark/benchmark.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "bench/support/BenchTable.h"
#include "bench/support/EditorUiWorld.h"
#include "editor/EditorState.h"
#include "support/CrateScene.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

// A thousand crates, the first one shown in the inspector.
struct UiWorld : LmfBench::EditorUiWorld {
    UiWorld()
    {
        LmfTest::AddCrateScene(scene, 1000);
        state.selectedEntity = scene.view<TagComponent>().entities()[0];
        Frame();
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
    for (Panel panel : kPanels)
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

void BM_UiFrameTwoTornOffWindows(benchmark::State& state)
{
    GLFWwindow* mainWindow = LmfTest::OpenHiddenWindow(1600, 900, "dock bench");
    if (!mainWindow) {
        state.SkipWithError("no display for the torn-off windows");
        return;
    }
    UiWorld world;
    ImGui_ImplOpenGL3_Init("#version 330");
    ImGui_ImplOpenGL3_NewFrame(); // the main font texture, which the torn-off windows share
    world.state.tornOff.Attach(mainWindow);
    TearOffPanel(world.state.dock.layout, Panel::Inspector, {{1000, 100}, {352, 459}}, Panel::Settings);
    TearOffPanel(world.state.dock.layout, Panel::Scene, {{100, 100}, {800, 500}}, std::nullopt);
    world.Frame();
    if (world.state.tornOff.Handles().size() != 2)
        state.SkipWithError("the torn-off windows did not open");
    for (auto _ : state)
        world.Frame();
    world.state.dock.layout.tornOff.clear();
    world.state.tornOff.Prepare(world.state.dock); // closes the windows while the main renderer is still there
    ImGui_ImplOpenGL3_Shutdown();
    glfwDestroyWindow(mainWindow);
}
BENCHMARK(BM_UiFrameTwoTornOffWindows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    LmfBench::Table table(argv[0]);
    table.Run(argc, argv);
    table.AddRatio("UI frame, all panels as tabs / default layout", "BM_UiFrameAllPanelsAsTabs",
                   "BM_UiFrameDefaultLayout");
    table.AddRatio("UI frame, dragging a panel / default layout", "BM_UiFrameWhileDragging", "BM_UiFrameDefaultLayout");
    table.AddRatio("UI frame, two torn-off windows / default layout", "BM_UiFrameTwoTornOffWindows",
                   "BM_UiFrameDefaultLayout");
    table.Print();
    return 0;
}
