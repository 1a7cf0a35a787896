/*
 * Gives each panel torn off the dock layout its own GLFW window, with its own UI context and
 * renderer but the main window's font atlas and GL objects. The layout decides which windows
 * exist: Draw opens the missing ones, runs a UI frame in those shown and reports their positions
 * back, and Prepare closes those whose panel has left the layout. Prepare belongs before the main
 * UI frame. GLFW callbacks feed input to the matching UI context between frames. Code that
 * switches the UI or GL context puts the main one back afterwards.
 */
#include "editor/TornOffWindows.h"

#include <algorithm>
#include <cfloat>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>

#include "base/ConsoleLog.h"

namespace Lmf {

// One open window with its input state. GLFW holds a raw pointer to it from Open until Close, so
// its address must not change in between.
struct TornOffWindow {
    Panel panel;
    GLFWwindow* handle = nullptr;
    ImGuiContext* context = nullptr;
    // Points at the owner's listener rather than a copy, so a listener set later reaches windows
    // already open.
    const std::function<void(int, int)>* keyListener = nullptr;
    // Zero until the first UI frame, which has no earlier time to measure from.
    double lastTime = 0.0;
    bool mouseJustPressed[ImGuiMouseButton_COUNT] = {}; // a click shorter than a frame still counts
    bool itemActive = false;
    // Mirrors the GLFW window's visibility, so that Draw shows or hides it only on a change.
    bool shown = true;
};

namespace {

// Runs fn with the window's UI context current, for its GLFW callbacks: events arrive while
// the main context is current.
template <typename Fn> void InContextOf(GLFWwindow* handle, Fn fn)
{
    // Null until Open has finished setting up the window and again once Close begins destroying
    // it; events in those times are dropped.
    auto* window = static_cast<TornOffWindow*>(glfwGetWindowUserPointer(handle));
    if (!window)
        return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(window->context);
    fn(*window, ImGui::GetIO());
    ImGui::SetCurrentContext(previous);
}

void OnCursorPos(GLFWwindow* handle, double x, double y)
{
    InContextOf(handle, [&](TornOffWindow&, ImGuiIO& io) { io.MousePos = ImVec2(float(x), float(y)); });
}

void OnCursorEnter(GLFWwindow* handle, int entered)
{
    InContextOf(handle, [&](TornOffWindow&, ImGuiIO& io) {
        // ImGui's value for no mouse; without it the last hovered item would stay highlighted
        // after the cursor left.
        if (!entered)
            io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    });
}

void OnMouseButton(GLFWwindow* handle, int button, int action, int)
{
    // Only presses are noted. Releases need no event, because BeginInputFrame polls the button.
    InContextOf(handle, [&](TornOffWindow& window, ImGuiIO&) {
        if (action == GLFW_PRESS && button >= 0 && button < ImGuiMouseButton_COUNT)
            window.mouseJustPressed[button] = true;
    });
}

void OnScroll(GLFWwindow* handle, double x, double y)
{
    // Added up, as several scroll events can arrive before the next UI frame, which uses and
    // clears the sum.
    InContextOf(handle, [&](TornOffWindow&, ImGuiIO& io) {
        io.MouseWheelH += float(x);
        io.MouseWheel += float(y);
    });
}

void OnKey(GLFWwindow* handle, int key, int, int action, int)
{
    InContextOf(handle, [&](TornOffWindow& window, ImGuiIO& io) {
        // GLFW reports keys it does not know as -1, which must not index the array.
        if (key >= 0 && key < int(IM_ARRAYSIZE(io.KeysDown)))
            io.KeysDown[key] = action != GLFW_RELEASE;
        // Read from both keys of a pair, so releasing left Control while right Control is held
        // keeps KeyCtrl set.
        const auto down = [&](int left, int right) { return io.KeysDown[left] || io.KeysDown[right]; };
        io.KeyCtrl = down(GLFW_KEY_LEFT_CONTROL, GLFW_KEY_RIGHT_CONTROL);
        io.KeyShift = down(GLFW_KEY_LEFT_SHIFT, GLFW_KEY_RIGHT_SHIFT);
        io.KeyAlt = down(GLFW_KEY_LEFT_ALT, GLFW_KEY_RIGHT_ALT);
        io.KeySuper = down(GLFW_KEY_LEFT_SUPER, GLFW_KEY_RIGHT_SUPER);
        // Calling an empty std::function throws, so a missing listener is skipped. The listener
        // runs with this window's UI context current.
        if (*window.keyListener)
            (*window.keyListener)(key, action);
    });
}

void OnChar(GLFWwindow* handle, unsigned int c)
{
    InContextOf(handle, [&](TornOffWindow&, ImGuiIO& io) { io.AddInputCharacter(c); });
}

void OnFocus(GLFWwindow* handle, int focused)
{
    InContextOf(handle, [&](TornOffWindow&, ImGuiIO& io) { io.AddFocusEvent(focused != 0); });
}

const char* GetClipboard(void* handle) { return glfwGetClipboardString(static_cast<GLFWwindow*>(handle)); }
void SetClipboard(void* handle, const char* text) { glfwSetClipboardString(static_cast<GLFWwindow*>(handle), text); }

// The UI context's keys are GLFW key codes, as the GLFW back end has them.
void MapKeys(ImGuiIO& io)
{
    // The order must match ImGui's ImGuiKey enumeration, as the position in the list is the key's
    // index in KeyMap.
    const int keys[ImGuiKey_COUNT] = {
        GLFW_KEY_TAB,       GLFW_KEY_LEFT,   GLFW_KEY_RIGHT,     GLFW_KEY_UP,    GLFW_KEY_DOWN,   GLFW_KEY_PAGE_UP,
        GLFW_KEY_PAGE_DOWN, GLFW_KEY_HOME,   GLFW_KEY_END,       GLFW_KEY_INSERT, GLFW_KEY_DELETE, GLFW_KEY_BACKSPACE,
        GLFW_KEY_SPACE,     GLFW_KEY_ENTER,  GLFW_KEY_ESCAPE,    GLFW_KEY_KP_ENTER, GLFW_KEY_A,    GLFW_KEY_C,
        GLFW_KEY_V,         GLFW_KEY_X,      GLFW_KEY_Y,         GLFW_KEY_Z};
    std::copy(std::begin(keys), std::end(keys), io.KeyMap);
}

// The display, the clock and the mouse buttons for the window's next UI frame.
void BeginInputFrame(TornOffWindow& window)
{
    // Needs the window's UI context current, and must run before ImGui::NewFrame, which reads
    // these values.
    ImGuiIO& io = ImGui::GetIO();
    int width = 0, height = 0, framebufferWidth = 0, framebufferHeight = 0;
    glfwGetWindowSize(window.handle, &width, &height);
    glfwGetFramebufferSize(window.handle, &framebufferWidth, &framebufferHeight);
    io.DisplaySize = ImVec2(float(width), float(height));
    // A minimized window can report a size of zero; the last scale is kept rather than dividing by
    // it.
    if (width > 0 && height > 0)
        io.DisplayFramebufferScale = ImVec2(float(framebufferWidth) / float(width), float(framebufferHeight) / float(height));
    const double now = glfwGetTime();
    // The first frame assumes 1/60 s. Later ones are kept above zero, which ImGui requires, even
    // if the clock has not advanced.
    io.DeltaTime = window.lastTime > 0.0 ? std::max(float(now - window.lastTime), 1e-5f) : 1.0f / 60.0f;
    window.lastTime = now;
    for (int i = 0; i < ImGuiMouseButton_COUNT; ++i) {
        // A press and release between two frames polls as up, but the noted press makes the button
        // down for this one frame.
        io.MouseDown[i] = window.mouseJustPressed[i] || glfwGetMouseButton(window.handle, i) == GLFW_PRESS;
        window.mouseJustPressed[i] = false;
    }
}

// The window's content area in screen coordinates, without the title bar and borders.
DockRect WindowRect(GLFWwindow* handle)
{
    int x = 0, y = 0, width = 0, height = 0;
    glfwGetWindowPos(handle, &x, &y);
    glfwGetWindowSize(handle, &width, &height);
    return {{float(x), float(y)}, {float(width), float(height)}};
}

} // namespace

TornOffWindows::TornOffWindows() = default;

TornOffWindows::~TornOffWindows()
{
    // Closed from the last, as Close erases the entry. GLFW and the main window must still be
    // alive here.
    while (!windows.empty())
        Close(windows.size() - 1);
}

void TornOffWindows::Attach(GLFWwindow* window) { mainWindow = window; }

void TornOffWindows::SetKeyListener(std::function<void(int, int)> listener) { keyListener = std::move(listener); }

void TornOffWindows::Prepare(DockSpace& dock)
{
    // Outside the main UI frame: a window's renderer deletes its font texture on closing, and
    // the main frame's text may be drawn with that texture (the shared atlas's last one).
    for (std::size_t i = windows.size(); i-- > 0;)
        if (!FindTornOff(dock.layout, windows[i]->panel))
            Close(i);
    // Without a main window attached, the dock is told there are no platform windows and nothing
    // more is prepared.
    dock.platformWindows = mainWindow != nullptr;
    if (!mainWindow)
        return;
    // The main window's position is refreshed only during a drag.
    if (dock.drag) {
        int x = 0, y = 0;
        glfwGetWindowPos(mainWindow, &x, &y);
        dock.windowPosition = {float(x), float(y)};
    }
    // The screens are listed only while the dock is not ready; after that the earlier list stands.
    if (dock.ready)
        return;
    dock.screens.clear();
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        int x = 0, y = 0, width = 0, height = 0;
        glfwGetMonitorWorkarea(monitors[i], &x, &y, &width, &height);
        dock.screens.push_back({{float(x), float(y)}, {float(width), float(height)}});
    }
}

// Hides the mouse from the main UI while it is over a torn-off window that may cover the main one.
// It must run after the main context's mouse position is set and before its frame begins.
void TornOffWindows::YieldMouseOverTornOff() const
{
    // A drag begun in the main window must keep its mouse position while it passes over a torn-off
    // window.
    if (ImGui::IsAnyMouseDown())
        return;
    for (const auto& window : windows)
        if (window->shown && glfwGetWindowAttrib(window->handle, GLFW_HOVERED)) {
            ImGui::GetIO().MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
            return;
        }
}

void TornOffWindows::Open(DockSpace& dock, const TornOffPanel& tornOff)
{
    // Kept before the first window opens, because each window's renderer writes its own font
    // texture into the shared atlas. Close puts this one back.
    if (windows.empty())
        mainFontTexture = ImGui::GetIO().Fonts->TexID;
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE); // shown once it is where it was dropped
    // Sharing GL objects with the main window lets panels here draw textures created there.
    GLFWwindow* handle = glfwCreateWindow(int(tornOff.rect.size.x), int(tornOff.rect.size.y),
                                          PanelTitle(tornOff.panel), nullptr, mainWindow);
    glfwDefaultWindowHints();
    // The panel returns to the layout, so Draw does not try to open this window again in the next
    // frame.
    if (!handle) {
        PrintLine(std::string("Cannot open a window for \"") + PanelTitle(tornOff.panel) +
                  "\": it goes back into the main window");
        DockBackPanel(dock, tornOff.panel);
        return;
    }
    glfwSetWindowPos(handle, int(tornOff.rect.position.x), int(tornOff.rect.position.y));
    glfwShowWindow(handle);

    auto window = std::make_unique<TornOffWindow>();
    window->panel = tornOff.panel;
    window->handle = handle;
    window->keyListener = &keyListener;

    // Style and flags belong to a context, so they are read from the main one before the switch
    // and copied into the new one.
    ImGuiContext* mainContext = ImGui::GetCurrentContext();
    const ImGuiStyle style = ImGui::GetStyle();
    const ImGuiConfigFlags configFlags = ImGui::GetIO().ConfigFlags;
    window->context = ImGui::CreateContext(ImGui::GetIO().Fonts);
    ImGui::SetCurrentContext(window->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // the main context keeps the layout
    io.ConfigFlags = configFlags;
    io.BackendPlatformName = "lumenforge torn-off window";
    io.GetClipboardTextFn = GetClipboard;
    io.SetClipboardTextFn = SetClipboard;
    io.ClipboardUserData = handle;
    MapKeys(io);
    ImGui::GetStyle() = style;
    glfwMakeContextCurrent(handle);
    // Otherwise each open window could add its own wait to every frame.
    glfwSwapInterval(0); // only the main window waits for the vertical sync
    // The renderer keeps its data in the current UI context and its objects in the current GL
    // context, so both must be the new window's here.
    ImGui_ImplOpenGL3_Init("#version 330");
    ImGui::SetCurrentContext(mainContext);
    glfwMakeContextCurrent(mainWindow);

    // Moving the unique_ptr into the list below leaves the object where it is, so this pointer
    // stays valid as the list grows.
    glfwSetWindowUserPointer(handle, window.get());
    glfwSetCursorPosCallback(handle, OnCursorPos);
    glfwSetCursorEnterCallback(handle, OnCursorEnter);
    glfwSetMouseButtonCallback(handle, OnMouseButton);
    glfwSetScrollCallback(handle, OnScroll);
    glfwSetKeyCallback(handle, OnKey);
    glfwSetCharCallback(handle, OnChar);
    glfwSetWindowFocusCallback(handle, OnFocus);
    windows.push_back(std::move(window));
}

// The renderer goes first, while both of its contexts are current, then the UI context, and last
// the GLFW window that owns the GL context.
void TornOffWindows::Close(std::size_t index)
{
    TornOffWindow& window = *windows[index];
    ImGuiContext* mainContext = ImGui::GetCurrentContext();
    glfwMakeContextCurrent(window.handle);
    ImGui::SetCurrentContext(window.context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(window.context);
    ImGui::SetCurrentContext(mainContext);
    // The renderer's shutdown deleted its own font texture and cleared the shared atlas's.
    ImGui::GetIO().Fonts->SetTexID(mainFontTexture);
    glfwSetWindowUserPointer(window.handle, nullptr);
    glfwDestroyWindow(window.handle);
    glfwMakeContextCurrent(mainWindow);
    // Later windows move down by one, so a loop that closes several must run from the end, as
    // Prepare does.
    windows.erase(windows.begin() + std::ptrdiff_t(index));
}

void TornOffWindows::Draw(DockSpace& dock, const std::function<void(Panel)>& drawPanel)
{
    // Iterates over a copy, because a failed Open docks the panel back and so changes the layout's
    // list.
    for (const TornOffPanel& tornOff : std::vector<TornOffPanel>(dock.layout.tornOff))
        if (std::none_of(windows.begin(), windows.end(), [&](const auto& w) { return w->panel == tornOff.panel; }))
            Open(dock, tornOff);

    // Collected here and applied at the end, so the layout is not changed while the windows are
    // being drawn.
    std::vector<Panel> dockBack;
    ImGuiContext* mainContext = ImGui::GetCurrentContext();
    for (const auto& window : windows) {
        // A window whose panel went back this frame waits for Prepare to close it.
        const bool shown = FindTornOff(dock.layout, window->panel) && !IsPanelHidden(dock.layout, window->panel);
        if (shown != window->shown) {
            shown ? glfwShowWindow(window->handle) : glfwHideWindow(window->handle);
            window->shown = shown;
        }
        // Cleared before the skip below, so that a hidden window cannot go on reporting an active
        // item.
        window->itemActive = false;
        if (!shown)
            continue;
        glfwMakeContextCurrent(window->handle);
        ImGui::SetCurrentContext(window->context);
        BeginInputFrame(*window);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        BeginTornOffPanel(window->panel);
        drawPanel(window->panel);
        const bool dockBackPressed = EndTornOffPanel();
        window->itemActive = ImGui::IsAnyItemActive();
        ImGui::Render();
        const ImGuiIO& io = ImGui::GetIO();
        // The viewport is in framebuffer pixels: a width of 800 at a scale of 1.5 gives 1200.
        glViewport(0, 0, int(io.DisplaySize.x * io.DisplayFramebufferScale.x),
                   int(io.DisplaySize.y * io.DisplayFramebufferScale.y));
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glfwSwapBuffers(window->handle);
        ImGui::SetCurrentContext(mainContext);
        // The window's own close button docks the panel back too. The window itself lasts until
        // Prepare finds its panel gone from the layout.
        if (dockBackPressed || glfwWindowShouldClose(window->handle))
            dockBack.push_back(window->panel);
    }
    if (!windows.empty())
        glfwMakeContextCurrent(mainWindow);

    // Passes on where the user has moved or resized each shown window. This comes before docking
    // back, while those panels are still torn off.
    for (const auto& window : windows)
        if (window->shown)
            FollowTornOffWindow(dock, window->panel, WindowRect(window->handle));
    for (Panel panel : dockBack)
        DockBackPanel(dock, panel);
}

// Tells the state as of the last Draw, not of this moment.
bool TornOffWindows::AnyItemActive() const
{
    return std::any_of(windows.begin(), windows.end(), [](const auto& w) { return w->itemActive; });
}

// The handles stay owned by this object, and each is valid only until its window is closed.
std::vector<GLFWwindow*> TornOffWindows::Handles() const
{
    std::vector<GLFWwindow*> handles;
    for (const auto& window : windows)
        handles.push_back(window->handle);
    return handles;
}

} // namespace Lmf
