// The platform windows of torn-off panels, on a real hidden main window: one window per torn-off
// panel where the layout says, drawn in its own UI context; hidden with its panel; closing it
// docks the panel back and leaves the main context's font texture alive, and the main frame
// never draws with a texture a closing window deleted.
#include <cstdint>
#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "editor/TornOffWindows.h"
#include "support/TestSupport.h"

namespace {

using namespace Lmf;

class TornOffWindowsTest : public LmfTest::GLContextTest {
protected:
    void SetUp() override
    {
        LmfTest::GLContextTest::SetUp();
        if (!window)
            return;
        mainContext = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1600.0f, 900.0f);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_Init("#version 330");
        ImGui_ImplOpenGL3_NewFrame(); // makes the main font texture
        mainFont = io.Fonts->TexID;
        dock.layout = DefaultDockLayout({1600.0f, 900.0f}, ImGui::GetFrameHeight(), 46.0f);
        windows->Attach(window);
    }
    void TearDown() override
    {
        if (mainContext) {
            windows.reset(); // before the main context goes
            ImGui_ImplOpenGL3_Shutdown();
            ImGui::DestroyContext(mainContext);
        }
        LmfTest::GLContextTest::TearDown();
    }
    // One frame of the main context, with text of its own, and the torn-off windows drawn in
    // it, as the editor does. Notes the textures the main frame draws with that are gone.
    void Frame()
    {
        windows->Prepare(dock);
        ImGui::NewFrame();
        ImGui::Begin("main");
        ImGui::TextUnformatted("drawn in the main window");
        ImGui::End();
        windows->Draw(dock, [&](Panel panel) {
            drawn.push_back(panel);
            ImGui::Begin(PanelTitle(panel));
            ImGui::TextUnformatted("drawn in its own window");
            ImGui::End();
        });
        ImGui::Render();
        const ImDrawData& data = *ImGui::GetDrawData();
        for (int i = 0; i < data.CmdListsCount; ++i)
            for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer)
                if (!glIsTexture(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.TextureId))))
                    deletedTextures.push_back(cmd.TextureId);
    }

    ImGuiContext* mainContext = nullptr;
    ImTextureID mainFont = nullptr;
    DockSpace dock;
    std::unique_ptr<TornOffWindows> windows = std::make_unique<TornOffWindows>();
    std::vector<Panel> drawn;
    std::vector<ImTextureID> deletedTextures;
};

TEST_F(TornOffWindowsTest, TornOffPanelHasItsOwnWindowUntilItsCloseDocksItBack)
{
    TearOffPanel(dock.layout, Panel::Console, {{100, 120}, {400, 300}}, std::nullopt);
    Frame();
    ASSERT_EQ(windows->Handles().size(), 1u);
    GLFWwindow* torn = windows->Handles().front();
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetWindowPos(torn, &x, &y);
    glfwGetWindowSize(torn, &width, &height);
    EXPECT_EQ(glm::ivec4(x, y, width, height), glm::ivec4(100, 120, 400, 300)) << "where it was dropped";
    EXPECT_EQ(drawn, std::vector<Panel>{Panel::Console});
    EXPECT_EQ(ImGui::GetCurrentContext(), mainContext) << "the main UI context is current again";
    EXPECT_EQ(glfwGetCurrentContext(), window) << "and the main GL context";

    // A hidden panel hides its window and is not drawn.
    SetPanelHidden(dock.layout, Panel::Console, true);
    drawn.clear();
    Frame();
    EXPECT_FALSE(glfwGetWindowAttrib(torn, GLFW_VISIBLE));
    EXPECT_TRUE(drawn.empty());
    SetPanelHidden(dock.layout, Panel::Console, false);
    Frame();
    EXPECT_TRUE(glfwGetWindowAttrib(torn, GLFW_VISIBLE));

    // Its close button: back in the main window, and the window goes in the next frame.
    glfwSetWindowShouldClose(torn, GLFW_TRUE);
    Frame();
    EXPECT_TRUE(IsPanelDocked(dock.layout, Panel::Console));
    Frame();
    EXPECT_TRUE(windows->Handles().empty());
    // The torn-off renderer's own font texture went; the main one still draws the text.
    EXPECT_EQ(ImGui::GetIO().Fonts->TexID, mainFont);
    EXPECT_TRUE(glIsTexture(static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(mainFont))));
    EXPECT_TRUE(deletedTextures.empty()) << "the main frame drew with a texture a closed window deleted";
}

TEST_F(TornOffWindowsTest, ResetLayoutClosesEveryTornOffWindow)
{
    TearOffPanel(dock.layout, Panel::Console, {{100, 120}, {400, 300}}, std::nullopt);
    TearOffPanel(dock.layout, Panel::Scene, {{600, 120}, {500, 400}}, std::nullopt);
    Frame();
    EXPECT_EQ(windows->Handles().size(), 2u);
    dock.layout = DefaultDockLayout({1600.0f, 900.0f}, ImGui::GetFrameHeight(), 46.0f);
    Frame();
    EXPECT_TRUE(windows->Handles().empty());
    EXPECT_EQ(ImGui::GetIO().Fonts->TexID, mainFont);
    EXPECT_TRUE(deletedTextures.empty()) << "the main frame drew with a texture a closed window deleted";
}

} // namespace
