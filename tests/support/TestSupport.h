#pragma once
// Shared helpers for the test programs: real asset files, temporary folders, a hidden GL
// context, and the real lumenforge program driven under its own X server.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <iostream>

#include "WindowFrames.h"

struct GLFWwindow;

namespace LmfTest {

// ../shared/assets next to the repository, or nullopt when this clone has none.
std::optional<std::filesystem::path> SharedAssetsDir();

// Skips the current test with a clear message when the shared assets are absent.
#define LMF_REQUIRE_SHARED_ASSET(var, file)                                                        \
    const auto var##Dir = ::LmfTest::SharedAssetsDir();                                            \
    if (!var##Dir || !std::filesystem::exists(*var##Dir / (file)))                                 \
        GTEST_SKIP() << "shared asset " << (file) << " not found (../shared/assets is absent)";    \
    const std::filesystem::path var = *var##Dir / (file)

// A fresh folder under the system temp dir, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    // Writes text (or bytes) to a file under the folder, creating sub-folders.
    std::filesystem::path Write(const std::string& relative, const std::string& contents) const;

private:
    std::filesystem::path root;
};

// A TempDir that is the working folder while it lives: for code that reads "assets/..." relative
// to the working folder.
class CurrentTempDir : public TempDir {
public:
    CurrentTempDir() { std::filesystem::current_path(path()); }
    ~CurrentTempDir() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous = std::filesystem::current_path();
};

std::string ReadFile(const std::filesystem::path& path);

// An RGB picture, e.g. a screenshot; empty when the file does not decode.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};
Picture LoadPng(const std::filesystem::path& path);

// Captures everything written to standard output (std::cout and printf) while alive.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;
    // Stops capturing (if still capturing) and returns what was written.
    std::string Finish();

private:
    int savedFd = -1;
    std::filesystem::path file;
    std::string captured;
    bool finished = false;
};

// A hidden 3.3 core window with its context made current, for tests and benchmarks; nullptr
// without a display. GLFW is initialised on the first call and terminated at exit: terminating
// and re-initialising it between windows races with the X server's reset when its last client
// leaves.
GLFWwindow* OpenHiddenWindow(int width, int height, const char* title);

// Waits until done() holds, polling; false once the time is up.
bool WaitUntil(const std::function<bool()>& done, double seconds);

// A hidden window whose context is current for the test's lifetime.
// Tests that need GL skip themselves when no display is available.
class GLContextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    GLFWwindow* window = nullptr;
};

// A private Xvfb server for one end-to-end test, so tests never share a display.
class VirtualDisplay {
public:
    VirtualDisplay(int width = 1920, int height = 1080);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return display; } // ":N"
    bool ok() const { return !display.empty(); }

private:
    int pid = -1;
    std::string display;
};

// Runs a command with DISPLAY set, waits for it, returns its exit status.
int RunOn(const VirtualDisplay& display, const std::string& command);

// The real build/lumenforge started in a working folder on a display. Standard output goes
// to a log file that Output() reads back.
class Program {
public:
    Program(const VirtualDisplay& display, const std::filesystem::path& workingDir,
            const std::vector<std::string>& arguments = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits until the window "Lumenforge 2025" is mapped and has drawn its first frames.
    bool WaitForWindow(double seconds = 30.0);

    // Every input to the program goes through Repeat: each input waits until frames have seen
    // it, but what it lands on may not be there yet (a panel still loading, a menu a frame
    // late). Repeat sends the input, waits up to `seconds` for took() to hold, and sends it
    // again (up to `attempts` times in all) only when the effect never showed. The wait is
    // long enough that an input the program did see is never sent twice.
    bool Repeat(const std::function<void()>& input, const std::function<bool()>& took, double seconds = 20.0,
                int attempts = 3);
    // Holds keys until the program logs a line with text once more. Quick-save and quick-load
    // log in every frame the keys are held, and all those lines are in when this returns.
    bool HoldUntilLogged(const std::string& keys, const std::string& text);
    bool ClickUntil(int x, int y, const std::function<bool()>& took);
    // Opens "File" in the default layout and clicks its item at index ("Save", "Load", "Exit"),
    // until took() holds. Edit mode only: the open menu is seen over the blue PLAY button.
    bool ChooseFromFileMenu(int item, const std::function<bool()>& took);
    // File > "Open Scene..." > fileName (a scene under the working folder's assets/scenes),
    // until the program logs that a scene loaded.
    bool OpenScene(const std::string& fileName);
    // File > Exit, until the program has ended; returns its exit code.
    std::optional<int> ExitThroughFileMenu();
    // File > Exit with unsaved changes: until the program asks, then answer ("Save" or "Discard")
    // until it has ended; returns its exit code.
    std::optional<int> ExitThroughFileMenuAnswering(const std::string& answer);
    // File > "New Scene", until took() holds.
    bool ChooseNewScene(const std::function<bool()>& took);
    // Clicks an answer of the question dialog that shows the line text over the buttons answers
    // ("Cancel" last), where the editor centres it in its 1600x900 window.
    void ClickDialogAnswer(const std::string& text, const std::vector<std::string>& answers,
                           const std::string& answer);

    // The raw inputs, for Repeat. Each step of one waits until a whole frame has seen it, so
    // the program sees every step however slow its frames are. Keys are xdotool names, e.g.
    // "Control_L+s"; xdotool presses the left Control key for any Control keysym, so give the
    // right one by keycode ("105+s"). Keys stay held for `seconds` and until a frame has seen
    // them held; HoldKeys returns once a frame has seen them released.
    void HoldKeys(const std::string& keys, double seconds = 0.6);
    void MoveMouse(int x, int y);
    void Click(int x, int y, int button = 1);
    // With heldKey (an xdotool name) held from before the press to after the release.
    void Drag(int fromX, int fromY, int toX, int toY, int button = 1, const std::string& heldKey = "");
    // Waits until the window has shown `count` more frames; false when it stopped drawing.
    bool AwaitFrames(int count);

    void Screenshot(const std::filesystem::path& png);
    // The number of distinct colours on the whole screen: an empty editor has about fifty, a
    // window not drawn yet one.
    std::size_t ScreenColours();
    // Waits for the program to end; returns its exit code, or nullopt on timeout.
    std::optional<int> WaitForExit(double seconds = 30.0);
    // Sends SIGTERM and waits.
    std::optional<int> Terminate(double seconds = 30.0);
    std::string Output() const;
    // The number of output lines holding text.
    int CountLines(const std::string& text) const;
    // Waits until the output has that many lines holding text.
    bool WaitForOutput(const std::string& text, double seconds = 20.0, int times = 1);

private:
    void Xdo(const std::string& args);
    bool OpenFileMenu();
    bool RowHighlighted(int left, int y);
    const VirtualDisplay& display;
    WindowFrames frames;
    std::filesystem::path workingDir;
    std::filesystem::path logFile;
    int pid = -1;
    std::optional<int> exitCode;
};

// Path of the built lumenforge executable and of the repository.
std::filesystem::path ExecutablePath();
std::filesystem::path SourceDir();

} // namespace LmfTest
