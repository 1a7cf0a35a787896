#pragma once
// Tells a test that drives the real program when its window has shown new frames, with no help
// from the program: a pixel painted into the window from outside lasts until the program's
// next buffer swap paints the whole window again. Input helpers wait on it between steps, so
// they hold on a slow machine however long a frame takes.

#include <string>

struct _XDisplay; // Xlib's Display

namespace LmfTest {

class WindowFrames {
public:
    // Watches the mapped window titled exactly `title` on the X display `display` (":N").
    WindowFrames(const std::string& display, const std::string& title);
    ~WindowFrames();
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    // Waits until the window has shown `count` more frames; false when there is no such
    // window or it stopped drawing for `seconds`.
    bool Await(int count, double seconds);

private:
    bool FindWindow();
    bool AwaitOne(double seconds);

    std::string title;
    _XDisplay* connection = nullptr;
    unsigned long window = 0;
};

} // namespace LmfTest
