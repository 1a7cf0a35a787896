#pragma once
// Shared helpers for the test programs: real asset files, temporary folders, a hidden GL
// context, and the real lumenforge program driven under its own X server.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <iostream>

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

std::string ReadFile(const std::filesystem::path& path);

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

// A hidden 3.3 core window whose context is current for the test's lifetime.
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
    Program(const VirtualDisplay& display, const std::filesystem::path& workingDir);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits until the window "Lumenforge 2025" is mapped and has drawn a few frames.
    bool WaitForWindow(double seconds = 30.0);
    // Holds keys (xdotool names, e.g. "Control_L+s") for the given time. xdotool presses the
    // left Control key for any Control keysym; give the right one by keycode ("105+s").
    void HoldKeys(const std::string& keys, double seconds = 0.5);
    void MoveMouse(int x, int y);
    void Click(int x, int y, int button = 1);
    void Drag(int fromX, int fromY, int toX, int toY, int button = 1);
    void Screenshot(const std::filesystem::path& png);
    // Waits for the program to end; returns its exit code, or nullopt on timeout.
    std::optional<int> WaitForExit(double seconds = 30.0);
    // Sends SIGTERM and waits.
    std::optional<int> Terminate(double seconds = 30.0);
    std::string Output() const;
    // Waits until the output contains text the given number of times.
    bool WaitForOutput(const std::string& text, double seconds = 10.0, int times = 1);

private:
    void Xdo(const std::string& args);
    const VirtualDisplay& display;
    std::filesystem::path logFile;
    int pid = -1;
    std::optional<int> exitCode;
};

// Path of the built lumenforge executable and of the repository.
std::filesystem::path ExecutablePath();
std::filesystem::path SourceDir();

} // namespace LmfTest
