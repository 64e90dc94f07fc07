// Xlib defines macros (Status, Bool, None) that clash with the rest of the code base, so X calls
// live in this file alone.
#include "platform/linux/window_raise.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quill::linux_desktop {

namespace {

// Lets the unique_ptr in raise_first_window close the connection on every return path.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Reads one CARDINAL value; a failed read, no data, a format other than 32, or a count other than
// one gives nothing. With format 32, Xlib returns items as longs, hence the unsigned long read.
std::optional<unsigned long> cardinal_property(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // A length of one 32-bit unit asks for at most one value, and False leaves the property in
    // place.
    if (XGetWindowProperty(
            display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            != Success
        || data == nullptr)
        return std::nullopt;
    std::optional<unsigned long> value;
    if (format == 32 && count == 1)
        value = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
    return value;
}

// The windows a window manager manages, in the order it lists them; empty without one.
std::vector<Window> managed_windows(Display* display)
{
    // The length is in 32-bit units, so up to 65536 window ids are read.
    Atom client_list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display), client_list, 0, 1 << 16, False, XA_WINDOW, &type,
            &format, &count, &remaining, &data)
            == Success
        && data != nullptr) {
        // Format 32 items come back as longs, the same size as Window, so the ids copy straight
        // across.
        if (format == 32) {
            auto* ids = reinterpret_cast<Window*>(data);
            windows.assign(ids, ids + count);
        }
        XFree(data);
    }
    return windows;
}

std::vector<Window> mapped_top_level_windows(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    // A failed query gives an empty list; on success, children come in stacking order, bottom
    // first.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return windows;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes {};
        // Windows that cannot be queried, perhaps gone already, or that are not viewable are left
        // out.
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            windows.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return windows;
}

void activate(Display* display, Window window, bool through_window_manager)
{
    // With no window manager to ask, the window is raised and focused directly; focus falls back
    // to its parent if it disappears.
    if (!through_window_manager) {
        XRaiseWindow(display, window);
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        return;
    }
    // Asking the window manager also restores a minimised window; source 2 says a user asked.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    // CurrentTime is sent as the request's time stamp.
    event.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with the substructure masks so that the window manager receives it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

int ignore_x_errors(Display*, XErrorEvent*)
{
    // Returning zero makes Xlib carry on after the error.
    return 0;
}

WindowFacts facts_of(Display* display, Window window, Atom pid_property)
{
    WindowFacts facts;
    if (auto pid = cardinal_property(display, window, pid_property))
        facts.pid = static_cast<std::uint32_t>(*pid);
    XClassHint hint {};
    // Xlib allocates both strings; each is copied into facts and then freed.
    if (XGetClassHint(display, window, &hint) != 0) {
        if (hint.res_name != nullptr) {
            facts.instance_name = hint.res_name;
            XFree(hint.res_name);
        }
        if (hint.res_class != nullptr) {
            facts.class_name = hint.res_class;
            XFree(hint.res_class);
        }
    }
    return facts;
}

} // namespace

bool raise_first_window(const std::function<bool(const WindowFacts&)>& wanted)
{
    const char* display_name = std::getenv("DISPLAY");
    if (display_name == nullptr || display_name[0] == '\0')
        return false;
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(display_name));
    if (!display)
        return false;
    // Windows may vanish while we look at them; such errors must not end the process.
    auto previous_handler = XSetErrorHandler(ignore_x_errors);
    Atom pid_property = XInternAtom(display.get(), "_NET_WM_PID", False);
    auto windows = managed_windows(display.get());
    // Whether a window manager lists windows decides both the list searched and how the match is
    // activated.
    bool managed = !windows.empty();
    if (!managed)
        windows = mapped_top_level_windows(display.get());
    bool found = false;
    for (Window window : windows) {
        if (wanted(facts_of(display.get(), window, pid_property))) {
            activate(display.get(), window, managed);
            found = true;
            break;
        }
    }
    // Flushes the activation request and collects its errors while they are still ignored, before
    // the previous handler returns.
    XSync(display.get(), False);
    XSetErrorHandler(previous_handler);
    return found;
}

void raise_first_window_of(std::uint32_t pid)
{
    // Whether a window was found is not reported.
    raise_first_window([pid](const WindowFacts& window) { return window.pid == pid; });
}

} // namespace quill::linux_desktop
