/*
 * Detects double taps of a chosen modifier key on X11 from a background thread. start() opens a
 * separate display connection, checks XInput 2 and selects raw key presses and releases on the
 * root window. It then makes a wake pipe and starts run(). stop() writes to the pipe, joins the
 * thread and then closes the display and the pipe. run() turns events for the left and right key
 * of the chosen pair into one held state and hands each change to DoubleTapDetector.
 */
#include "shell/linux/x11_key_watcher.h"

#include <array>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

#include "core/debug_log.h"
#include "core/trigger/double_tap.h"

namespace quill::linux_shell {

namespace {

// Left and right key of each double-tap key, in the order of DoubleTapKey.
constexpr std::array<std::array<KeySym, 2>, 3> kKeyPairs { {
    { XK_Control_L, XK_Control_R },
    { XK_Alt_L, XK_Alt_R },
    { XK_Shift_L, XK_Shift_R },
} };

} // namespace

// The thread uses the display and the pipe, so it is stopped before the members go.
X11KeyWatcher::~X11KeyWatcher()
{
    stop();
}

Status X11KeyWatcher::start(TriggerMode& mode, std::function<void()> on_double_tap)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return fail("cannot open the X display");
    int event = 0;
    int error = 0;
    // From version 2.1 on, raw events reach the root window even while another client holds a
    // keyboard grab (an open menu, a virtual machine's viewer); a 2.0 client gets none then.
    int major = 2;
    // XIQueryVersion takes the version the client supports, 2.2 here, and returns the server's
    // version in the same variables.
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &xi_opcode_, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return fail("the X server has no XInput 2");
    }
    if (major == 2 && minor < 1)
        log_debug("poll: the X server offers XInput 2.0 only: double taps are missed during keyboard grabs");
    // The mask has room for every XI event type; only raw press and release are set.
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits {};
    XISetMask(bits.data(), XI_RawKeyPress);
    XISetMask(bits.data(), XI_RawKeyRelease);
    XIEventMask mask { XIAllMasterDevices, static_cast<int>(bits.size()), bits.data() };
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XFlush(display);
    // The pipe lets stop() wake the thread out of poll().
    if (::pipe2(wake_fds_, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        return fail("pipe failed");
    }
    display_ = display;
    // mode is captured by reference, so the caller's TriggerMode must outlive the thread.
    thread_ = std::thread([this, &mode, on_double_tap = std::move(on_double_tap)] { run(mode, on_double_tap); });
    return {};
}

void X11KeyWatcher::stop()
{
    if (!thread_.joinable())
        return;
    // Any byte wakes run(); its value is never read.
    char byte = 1;
    [[maybe_unused]] auto written = ::write(wake_fds_[1], &byte, 1);
    thread_.join();
    // The display is closed only after the join, because the thread reads from it until then.
    XCloseDisplay(static_cast<Display*>(display_));
    display_ = nullptr;
    ::close(wake_fds_[0]);
    ::close(wake_fds_[1]);
}

void X11KeyWatcher::run(TriggerMode& mode, const std::function<void()>& on_double_tap)
{
    auto* display = static_cast<Display*>(display_);
    log_debug("poll: key polling thread started");
    // Keycodes are looked up once per thread; a keysym with no key maps to 0 and is skipped below.
    std::array<std::array<KeyCode, 2>, 3> keycodes {};
    for (std::size_t key = 0; key < kKeyPairs.size(); ++key) {
        for (std::size_t side = 0; side < 2; ++side)
            keycodes[key][side] = XKeysymToKeycode(display, kKeyPairs[key][side]);
    }
    DoubleTapDetector detector;
    // Raw releases can arrive twice (once per device that reports them): track state, not events.
    std::array<bool, 2> down {};
    // 0xff differs from every valid index, so the first event sets up state for the chosen key.
    std::uint8_t watched = 0xff;

    std::array<pollfd, 2> waiting { { { ConnectionNumber(display), POLLIN, 0 }, { wake_fds_[0], POLLIN, 0 } } };
    while (true) {
        // Events Xlib has already queued are handled before sleeping, because poll() sees only
        // bytes still on the socket.
        if (XPending(display) == 0) {
            // A failed poll, such as one cut short by a signal, is simply tried again.
            if (::poll(waiting.data(), waiting.size(), -1) < 0)
                continue;
            // A wake byte ends the thread.
            if (waiting[1].revents != 0)
                return;
            // Readable data may not make a whole event yet, so it waits again.
            if (XPending(display) == 0)
                continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // Only XInput events whose data could be fetched are used.
        if (cookie->type != GenericEvent || cookie->extension != xi_opcode_ || !XGetEventData(display, cookie))
            continue;
        auto* raw = static_cast<XIRawEvent*>(cookie->data);
        bool pressed = cookie->evtype == XI_RawKeyPress;
        auto keycode = static_cast<KeyCode>(raw->detail);
        // Freed as soon as the needed fields are copied.
        XFreeEventData(display, cookie);

        // While a key combination is active, held state is dropped so the combination's modifier
        // does not count as a tap.
        if (mode.combination_active.load(std::memory_order_relaxed)) {
            detector.forget_held_key();
            down = {};
            continue;
        }
        auto key = mode.double_tap_key.load(std::memory_order_relaxed);
        // An out-of-range setting falls back to the first pair, Control.
        if (key >= keycodes.size())
            key = 0;
        // Switching keys clears state, so a key held before the switch is not taken as a press of
        // the new one.
        if (key != watched) {
            watched = key;
            down = {};
            detector.forget_held_key();
        }
        bool changed = false;
        for (std::size_t side = 0; side < 2; ++side) {
            // A side changes only when its state flips: press, release, release gives two changes.
            if (keycodes[key][side] != 0 && keycode == keycodes[key][side] && down[side] != pressed) {
                down[side] = pressed;
                changed = true;
            }
        }
        // The detector sees the pair as one key, held while either side is down, and hears only of
        // changes.
        if (changed && detector.observe(down[0] || down[1], unix_millis_now()))
            on_double_tap();
    }
}

} // namespace quill::linux_shell
