#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace LmfTest {

fs::path SourceDir() { return LF_SOURCE_DIR; }
fs::path ExecutablePath() { return LF_EXECUTABLE; }

std::optional<fs::path> SharedAssetsDir()
{
    const fs::path dir = SourceDir() / ".." / "shared" / "assets";
    std::error_code ec;
    // With an error code, a missing or unreadable folder counts as absent instead of throwing.
    if (fs::is_directory(dir, ec))
        return fs::weakly_canonical(dir);
    return std::nullopt;
}

TempDir::TempDir()
{
    std::random_device rd;
    // The process id and a random number keep parallel test processes, and several folders in one
    // test, apart.
    root = fs::temp_directory_path() / ("lmf-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(root);
}

TempDir::~TempDir()
{
    // Tests may leave read-only folders behind; make every folder writable again first.
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    // A folder is entered only on increment, after the body has made it readable. Using
    // symlink_status leaves the targets of links alone.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->symlink_status(ec).type() == fs::file_type::directory)
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // Destructors must not throw, so errors go into ec and are dropped.
    fs::remove_all(root, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& contents) const
{
    const fs::path file = root / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << contents;
    return file;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Picture LoadPng(const fs::path& path)
{
    Picture image;
    int channels = 0;
    // Asking for 3 channels makes stb convert grey or alpha images, so rgb always matches At(): a
    // 2x2 picture gives 12 bytes.
    unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (pixels) {
        image.rgb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 3);
        stbi_image_free(pixels);
    } else {
        image.width = image.height = 0;
    }
    return image;
}

StdoutCapture::StdoutCapture()
{
    // Text buffered before the capture must reach the real output first, or it would turn up in
    // the captured text.
    std::fflush(stdout);
    std::cout.flush();
    file = fs::temp_directory_path() / ("lmf-stdout-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(std::random_device{}()));
    const int fd = ::open(file.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    // Keeps the real output open under another number, so that Finish can put it back.
    savedFd = ::dup(STDOUT_FILENO);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
}

std::string StdoutCapture::Finish()
{
    // The destructor calls this again after an explicit Finish; the flag stops savedFd from being
    // closed twice and returns the same text.
    if (!finished) {
        // Flush while descriptor 1 still points at the file, or the last buffered text would go to
        // the restored output.
        std::cout.flush();
        std::fflush(stdout);
        ::dup2(savedFd, STDOUT_FILENO);
        ::close(savedFd);
        captured = ReadFile(file);
        std::error_code ec;
        fs::remove(file, ec);
        finished = true;
    }
    return captured;
}

StdoutCapture::~StdoutCapture() { Finish(); }

GLFWwindow* OpenHiddenWindow(int width, int height, const char* title)
{
    // A failed start is remembered too: later calls return nullptr without trying again.
    static const bool glfwReady = [] {
        const bool ok = std::getenv("DISPLAY") && glfwInit();
        if (ok)
            std::atexit(glfwTerminate);
        return ok;
    }();
    if (!glfwReady)
        return nullptr;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    // Hints stay set inside GLFW, so reset them, or the next window would also be hidden and 3.3
    // core.
    glfwDefaultWindowHints();
    if (window)
        glfwMakeContextCurrent(window);
    return window;
}

bool WaitUntil(const std::function<bool()>& done, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so even zero seconds gives one check. A slow
    // done() can overrun the deadline.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

void GLContextTest::SetUp()
{
    // No display skips the test, but a display on which no window opens fails it.
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no DISPLAY: GL tests need an X server (make test starts Xvfb)";
    window = OpenHiddenWindow(1600, 900, "test");
    ASSERT_NE(window, nullptr);
}

void GLContextTest::TearDown()
{
    // GoogleTest runs TearDown even when SetUp skipped or failed, so window may be null here.
    if (window)
        glfwDestroyWindow(window);
    window = nullptr;
}

VirtualDisplay::VirtualDisplay(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, STDOUT_FILENO);
        ::dup2(devnull, STDERR_FILENO);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a program started right after another ended would race with the reset the
        // server does when its last client leaves, and fail to open its window.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (!number.empty())
        display = ":" + number;
}

VirtualDisplay::~VirtualDisplay()
{
    // The pid is -1 when no server was started, and kill(-1) would signal every process it may.
    // Waiting afterwards leaves no zombie.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

int RunOn(const VirtualDisplay& display, const std::string& command)
{
    // The prefix sets DISPLAY for the first command only and leaves the test's own environment
    // unchanged.
    const std::string full = "DISPLAY=" + display.name() + " " + command;
    const int status = std::system(full.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Program::Program(const VirtualDisplay& display, const fs::path& workingDir, const std::vector<std::string>& arguments)
    : display(display), frames(display.name(), "Lumenforge 2025"), workingDir(workingDir)
{
    logFile = workingDir / ("lumenforge-" + std::to_string(std::random_device{}()) + ".log");
    const fs::path exe = ExecutablePath();
    pid = ::fork();
    if (pid == 0) {
        if (::chdir(workingDir.c_str()) != 0)
            ::_exit(126);
        const int out = ::open(logFile.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        ::dup2(out, STDOUT_FILENO);
        const int err = ::open((logFile.string() + ".err").c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        ::dup2(err, STDERR_FILENO);
        ::setenv("DISPLAY", display.name().c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
}

Program::~Program()
{
    // Once exitCode is set the process has been reaped, and its pid may already belong to another
    // one.
    if (pid > 0 && !exitCode) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    std::error_code ec;
    fs::remove(logFile, ec);
    fs::remove(logFile.string() + ".err", ec);
    fs::remove(logFile.string() + ".png", ec);
}

void Program::Xdo(const std::string& args) { RunOn(display, "xdotool " + args + " >/dev/null 2>&1"); }

// Mapping and first drawing each get the full time, so 30 seconds can become about 60.
bool Program::WaitForWindow(double seconds)
{
    // Also true when the program has ended, so a crash at startup stops the wait early; the
    // exitCode test below then returns false.
    const auto mapped = [&] {
        return RunOn(display, "xdotool search --onlyvisible --name '^Lumenforge 2025$' >/dev/null 2>&1") == 0 ||
               WaitForExit(0.0);
    };
    // A mapped window is black until its first frame is drawn.
    if (!WaitUntil(mapped, seconds) || exitCode || !WaitUntil([&] { return ScreenColours() > 16; }, seconds))
        return false;
    // Give the window the keyboard (there is no window manager here).
    MoveMouse(800, 450);
    Xdo("search --name '^Lumenforge 2025$' windowfocus --sync");
    return true;
}

bool Program::Repeat(const std::function<void()>& input, const std::function<bool()>& took, double seconds,
                     int attempts)
{
    // The condition is polled only after input() has returned. With the defaults, an input that
    // never works takes at least a minute to fail.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        input();
        if (WaitUntil(took, seconds))
            return true;
    }
    return false;
}

bool Program::HoldUntilLogged(const std::string& keys, const std::string& text)
{
    // HoldKeys returns once a frame has seen the keys released, so every line is in by then.
    int before = 0;
    return Repeat([&] { before = CountLines(text), HoldKeys(keys); }, [&] { return CountLines(text) > before; });
}

bool Program::ClickUntil(int x, int y, const std::function<bool()>& took)
{
    return Repeat([&] { Click(x, y); }, took);
}

namespace {
constexpr int kFirstItemY = 32, kItemStep = 17; // 13-pixel font, 4 pixels between items
constexpr int kSubmenuLeft = 205;                // the File menu's submenus, right of its widest item
// Frames after an input until one whole frame has seen it: the first frame shown may have
// read its input before the input came.
constexpr int kInputSeen = 2;
} // namespace

// Counts the pixels in the hovered row's colour (a light blue no other part of the editor
// uses) along 100 pixels of the row at y from left.
bool Program::RowHighlighted(int left, int y)
{
    const fs::path shot = logFile.string() + ".png";
    Screenshot(shot);
    const Picture image = LoadPng(shot);
    int lit = 0;
    for (int row = y - 5; row <= y + 5 && row < image.height; ++row)
        for (int x = left; x < left + 100 && x < image.width; ++x) {
            const unsigned char* p = image.At(x, row);
            lit += p[2] > 170 && p[1] > 100 && p[0] < 100;
        }
    return lit > 200;
}

// Opens "File" unless it is open already. The open menu covers the toolbar's blue PLAY button
// under its first item.
bool Program::OpenFileMenu()
{
    const fs::path shot = logFile.string() + ".png";
    // Looks at 20 pixels of row 31: one whose blue exceeds its red by more than 40 means the
    // button still shows. An unreadable screenshot has width 0 and counts as closed.
    const auto menuOpen = [&] {
        Screenshot(shot);
        const Picture image = LoadPng(shot);
        for (int x = 32; x < 52 && x < image.width; ++x)
            if (image.At(x, 31)[2] > image.At(x, 31)[0] + 40)
                return false;
        return image.width > 0;
    };
    return menuOpen() || ClickUntil(24, 9, menuOpen);
}

bool Program::ChooseFromFileMenu(int item, const std::function<bool()>& took)
{
    // "New Scene", "Open Scene...", "Save Scene As..." and a 5-pixel separator come before "Save".
    constexpr int kSaveY = kFirstItemY + 3 * kItemStep + 5;
    return Repeat(
        [&] {
            // "Save" is at 32 + 3 * 17 + 5 = 88, so item 2, "Exit", is at 122. The menu is checked
            // again on every attempt.
            if (OpenFileMenu())
                Click(40, kSaveY + item * kItemStep);
        },
        took);
}

bool Program::OpenScene(const std::string& fileName)
{
    // The submenu lists the folder's scene files by name, beside "Open Scene...".
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(workingDir / "assets/scenes")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".json" && !name.ends_with(".environment.json"))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    const auto found = std::find(names.begin(), names.end(), fileName);
    if (found == names.end())
        return false;
    const int row = static_cast<int>(found - names.begin());
    const int openSceneY = kFirstItemY + kItemStep;
    const int loadedBefore = CountLines("Scene Loaded!");
    // Each move waits for frames: the submenu opens only in a frame that saw "Open Scene..."
    // hovered, and its rows are there to click once it has been drawn.
    return Repeat(
        [&] {
            if (!OpenFileMenu())
                return;
            MoveMouse(40, openSceneY);
            MoveMouse(120, openSceneY);
            const int rowY = openSceneY + row * kItemStep;
            MoveMouse(240, rowY);
            if (WaitUntil([&] { return RowHighlighted(kSubmenuLeft, rowY); }, 10.0))
                Click(240, rowY);
        },
        [&] { return CountLines("Scene Loaded!") > loadedBefore; });
}

std::optional<int> Program::ExitThroughFileMenu()
{
    const bool exited = ChooseFromFileMenu(2, [&] { return WaitForExit(0.0).has_value(); });
    return exited ? exitCode : std::nullopt;
}

std::optional<int> Program::ExitThroughFileMenuAnswering(const std::string& answer)
{
    const auto asked = [&] { return CountLines("Quitting: the scene has changes that are not saved") > 0; };
    if (!ChooseFromFileMenu(2, asked))
        return std::nullopt;
    const bool exited = Repeat(
        [&] {
            ClickDialogAnswer("The scene has changes that are not saved. Save them before quitting?",
                              {"Save", "Discard", "Cancel"}, answer);
        },
        [&] { return WaitForExit(0.0).has_value(); });
    return exited ? exitCode : std::nullopt;
}

bool Program::ChooseNewScene(const std::function<bool()>& took)
{
    return Repeat(
        [&] {
            if (OpenFileMenu())
                Click(40, kFirstItemY);
        },
        took);
}

void Program::ClickDialogAnswer(const std::string& text, const std::vector<std::string>& answers,
                                const std::string& answer)
{
    // The default font's glyphs are 7 pixels wide and 13 high; a window has 8 pixels of padding,
    // a title bar and a button are 6 pixels taller than a line, buttons 8 pixels wider than their label
    // and 8 apart, and the lines 4 apart.
    constexpr int kGlyph = 7, kPadding = 8, kFrame = 19, kLine = 13, kSpacing = 4;
    const int width = kGlyph * static_cast<int>(text.size()) + 2 * kPadding;
    const int height = kFrame + kPadding + kLine + kSpacing + kFrame + kPadding;
    const int left = 800 - (width + 1) / 2, top = 450 - (height + 1) / 2;
    int x = left + kPadding;
    for (const std::string& label : answers) {
        const int buttonWidth = kGlyph * static_cast<int>(label.size()) + 8;
        if (label == answer) {
            Click(x + buttonWidth / 2, top + kFrame + kPadding + kLine + kSpacing + kFrame / 2);
            return;
        }
        x += buttonWidth + 8;
    }
}

bool Program::AwaitFrames(int count) { return frames.Await(count, 30.0); }

void Program::HoldKeys(const std::string& keys, double seconds)
{
    std::string down, up;
    std::stringstream ss(keys);
    std::string key;
    std::vector<std::string> list;
    while (std::getline(ss, key, '+'))
        list.push_back(key);
    for (const auto& k : list)
        down += " " + k;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        up += " " + *it;
    Xdo("keydown" + down + " sleep " + std::to_string(seconds));
    AwaitFrames(kInputSeen);
    Xdo("keyup" + up);
    AwaitFrames(kInputSeen);
}

// Not `mousemove --sync`: it waits 15 seconds when the pointer is already there. xdotool's
// requests are carried out before it exits, and the frames wait does the rest.
void Program::MoveMouse(int x, int y)
{
    Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y));
    AwaitFrames(kInputSeen);
}

// The pause after the release keeps two clicks on one spot from making a double click.
void Program::Click(int x, int y, int button)
{
    const std::string b = std::to_string(button);
    MoveMouse(x, y);
    Xdo("mousedown " + b);
    AwaitFrames(kInputSeen);
    Xdo("mouseup " + b + " sleep 0.3");
    AwaitFrames(kInputSeen);
}

// Frames see the press on the source, the move past the drag threshold, the steps on the
// way and the target hovered before the release.
void Program::Drag(int fromX, int fromY, int toX, int toY, int button, const std::string& heldKey)
{
    const std::string b = std::to_string(button);
    MoveMouse(fromX, fromY);
    if (!heldKey.empty()) {
        Xdo("keydown " + heldKey);
        AwaitFrames(kInputSeen);
    }
    Xdo("mousedown " + b);
    AwaitFrames(kInputSeen);
    constexpr int kSteps = 5;
    for (int i = 1; i <= kSteps; ++i)
        MoveMouse(fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
    AwaitFrames(kInputSeen);
    Xdo("mouseup " + b);
    AwaitFrames(kInputSeen);
    if (!heldKey.empty()) {
        Xdo("keyup " + heldKey);
        AwaitFrames(kInputSeen);
    }
}

void Program::Screenshot(const fs::path& png)
{
    fs::create_directories(png.parent_path());
    RunOn(display, "import -window root '" + png.string() + "' >/dev/null 2>&1");
}

std::optional<int> Program::WaitForExit(double seconds)
{
    if (exitCode || pid <= 0) // never waitpid(-1): it would reap the display server
        return exitCode;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The body runs at least once, so zero seconds is a single poll, costing about 50 ms while the
    // program runs.
    do {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // A process can be reaped only once, so the result is stored for later calls. Death by
            // signal gives 128 plus its number: SIGKILL (9) gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

std::optional<int> Program::Terminate(double seconds)
{
    if (!exitCode && pid > 0) // never kill(-1), which signals every process
        ::kill(pid, SIGTERM);
    return WaitForExit(seconds);
}

std::size_t Program::ScreenColours()
{
    const std::string command = "DISPLAY=" + display.name() + " import -window root png:- 2>/dev/null | identify -format %k - 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return 0;
    unsigned long colours = 0;
    // If either tool fails there is no number to read; 0 keeps WaitForWindow polling.
    if (std::fscanf(pipe, "%lu", &colours) != 1)
        colours = 0;
    ::pclose(pipe);
    return colours;
}

std::string Program::Output() const { return ReadFile(logFile); }

// Reads the whole log again on each call. A line holding the text twice counts once, and an
// unfinished last line counts too.
int Program::CountLines(const std::string& text) const
{
    std::istringstream in(Output());
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(text) != std::string::npos;
    return count;
}

bool Program::WaitForOutput(const std::string& text, double seconds, int times)
{
    // The count runs from the program's start, so to wait for a new line pass the current count
    // plus one, as HoldUntilLogged does.
    return WaitUntil([&] { return CountLines(text) >= times; }, seconds);
}

} // namespace LmfTest
