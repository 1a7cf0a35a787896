#include "WindowFrames.h"

#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace LmfTest {

namespace {

// A window that goes away under the watch is an X error; Xlib's default handler would end
// the test program, so errors in these calls are counted instead.
int xErrors = 0;
int CountError(Display*, XErrorEvent*)
{
    ++xErrors;
    return 0;
}

class CountingErrors {
public:
    CountingErrors() : previous(XSetErrorHandler(CountError)) { xErrors = 0; }
    ~CountingErrors() { XSetErrorHandler(previous); }
    CountingErrors(const CountingErrors&) = delete;
    CountingErrors& operator=(const CountingErrors&) = delete;
    bool Failed() const { return xErrors > 0; }

private:
    int (*previous)(Display*, XErrorEvent*);
};

// The window's top left pixel, or -1 when it cannot be read.
long TopLeftPixel(Display* connection, Window window)
{
    XImage* image = XGetImage(connection, window, 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return -1;
    const long pixel = static_cast<long>(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
}

} // namespace

WindowFrames::WindowFrames(const std::string& display, const std::string& title)
    : title(title), connection(display.empty() ? nullptr : XOpenDisplay(display.c_str()))
{
}

WindowFrames::~WindowFrames()
{
    if (connection)
        XCloseDisplay(connection);
}

// Without a window manager the program's window is a child of the root window.
bool WindowFrames::FindWindow()
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    window = 0;
    if (!XQueryTree(connection, DefaultRootWindow(connection), &root, &parent, &children, &count))
        return false;
    for (unsigned int i = 0; i < count && !window; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(connection, children[i], &name) && name && title == name &&
            XGetWindowAttributes(connection, children[i], &attributes) && attributes.map_state == IsViewable)
            window = children[i];
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    return window != 0;
}

// Paints the top left pixel in its opposite colour and waits for a frame to paint over it.
bool WindowFrames::AwaitOne(double seconds)
{
    const long shown = TopLeftPixel(connection, window);
    if (shown < 0)
        return false;
    const unsigned long marker = static_cast<unsigned long>(shown) ^ 0xFFFFFFul;
    GC gc = XCreateGC(connection, window, 0, nullptr);
    XSetForeground(connection, gc, marker);
    XFillRectangle(connection, window, gc, 0, 0, 1, 1);
    XFreeGC(connection, gc);
    XSync(connection, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const long now = TopLeftPixel(connection, window);
        if (now < 0)
            return false;
        if (static_cast<unsigned long>(now) != marker)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool WindowFrames::Await(int count, double seconds)
{
    if (!connection)
        return false;
    const CountingErrors errors;
    if (!window && !FindWindow())
        return false;
    for (int i = 0; i < count; ++i)
        if (!AwaitOne(seconds) || errors.Failed()) {
            window = 0; // look the window up again next time: it may have been made anew
            return false;
        }
    return true;
}

} // namespace LmfTest
