#include "platform/linux/x11_key_grab.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

#include "core/debug_log.h"
#include "platform/linux/x11_key_lookup.h"

namespace quill::linux_desktop {

namespace {

// Errors of our own grab requests are counted here; everybody else's go to the handler that was
// installed before ours (GDK's, when the program has a window).
std::atomic<Display*> grab_display { nullptr };
std::atomic<int> refused_grabs { 0 };
XErrorHandler previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error)
{
    if (display == grab_display.load()) {
        if (error->error_code == BadAccess)
            refused_grabs.fetch_add(1);
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

class KeyGrabber {
public:
    ShortcutStatus grab(const KeyCombination& combination, std::function<void()> on_press)
    {
        std::lock_guard lock(mutex_);
        if (auto opened = open(); !opened)
            return refuse_shortcut(opened.error());
        release_locked();
        if (auto grabbed = grab_locked(combination); !grabbed)
            return grabbed;
        combination_ = combination;
        std::lock_guard handler_lock(handler_mutex_);
        on_press_ = std::move(on_press);
        return {};
    }

    void release()
    {
        std::lock_guard lock(mutex_);
        release_locked();
    }

private:
    // Grabs the keys that type the combination's main key on the layout in force now.
    ShortcutStatus grab_locked(const KeyCombination& combination)
    {
        auto keys = find_x11_keys(display_, combination.key);
        if (keys.empty())
            return refuse_shortcut("the key " + combination.key + " is not on this keyboard");
        unsigned own_modifiers = (combination.ctrl ? ControlMask : 0U) | (combination.alt ? Mod1Mask : 0U)
            | (combination.shift ? ShiftMask : 0U) | (combination.super ? Mod4Mask : 0U);
        unsigned num_lock = num_lock_mask();
        Window root = DefaultRootWindow(display_);
        for (const auto& key : keys) {
            // The level's modifiers join the combination's own: "Ctrl+:" on a US layout is
            // Ctrl+Shift+; just as the character needs.
            unsigned modifiers = key.modifiers | own_modifiers;
            // Caps Lock and Num Lock count as modifiers to X: grab every state they can be in.
            std::vector<unsigned> variants { modifiers, modifiers | LockMask };
            if (num_lock != 0 && (modifiers & num_lock) == 0) {
                variants.push_back(modifiers | num_lock);
                variants.push_back(modifiers | num_lock | LockMask);
            }
            refused_grabs.store(0);
            for (auto variant : variants)
                XGrabKey(display_, key.keycode, variant, root, True, GrabModeAsync, GrabModeAsync);
            XSync(display_, False);
            if (refused_grabs.load() != 0) {
                for (auto variant : variants)
                    XUngrabKey(display_, key.keycode, variant, root);
                XSync(display_, False);
                continue;
            }
            log_debug("trigger: " + key_combination_text(combination) + " grabbed as key code "
                + std::to_string(key.keycode) + ", modifier mask " + std::to_string(modifiers));
            grabbed_.push_back({ key.keycode, std::move(variants) });
        }
        if (grabbed_.empty())
            return refuse_shortcut(
                "the combination " + key_combination_text(combination) + " is already taken by another program", true);
        return {};
    }

    // Another layout puts the characters on other keys: the combination moves with its character.
    void follow_layout_change()
    {
        std::lock_guard lock(mutex_);
        if (!combination_)
            return;
        ungrab_locked();
        if (auto grabbed = grab_locked(*combination_); !grabbed)
            log_debug("trigger: after the keyboard layout changed, " + grabbed.error().text);
    }

    Status open()
    {
        if (display_ != nullptr)
            return {};
        XInitThreads(); // a no-op when the program already did it first thing
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr)
            return fail("cannot open the X display");
        grab_display.store(display_);
        previous_handler = XSetErrorHandler(on_x_error);
        // A held key repeats as press after press; with detectable repeat the server sends no
        // release in between, so a press while the key is down is a repeat. Servers without it send
        // release-press pairs with one time stamp, which run() recognises instead.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(display_, True, &detectable);
        detectable_repeat_ = detectable == True;
        int opcode = 0;
        int error_base = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        if (XkbQueryExtension(display_, &opcode, &xkb_event_base_, &error_base, &major, &minor) == True) {
            constexpr unsigned long kLayoutEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
            XkbSelectEvents(display_, XkbUseCoreKbd, kLayoutEvents, kLayoutEvents);
        } else {
            xkb_event_base_ = 0;
        }
        // Lives as long as the process: nothing ends the combination before the process does.
        std::thread([this] { run(); }).detach();
        return {};
    }

    unsigned num_lock_mask()
    {
        unsigned mask = 0;
        KeyCode num_lock = XKeysymToKeycode(display_, XK_Num_Lock);
        XModifierKeymap* map = XGetModifierMapping(display_);
        for (int modifier = 0; modifier < 8 && num_lock != 0; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                if (map->modifiermap[modifier * map->max_keypermod + i] == num_lock)
                    mask = 1U << modifier;
            }
        }
        XFreeModifiermap(map);
        return mask;
    }

    void release_locked()
    {
        ungrab_locked();
        combination_.reset();
        std::lock_guard handler_lock(handler_mutex_);
        on_press_ = nullptr;
    }

    void ungrab_locked()
    {
        if (display_ == nullptr || grabbed_.empty())
            return;
        for (const auto& key : grabbed_) {
            for (auto variant : key.variants)
                XUngrabKey(display_, key.keycode, variant, DefaultRootWindow(display_));
        }
        XSync(display_, False);
        grabbed_.clear();
    }

    void run()
    {
        pollfd waiting { ConnectionNumber(display_), POLLIN, 0 };
        while (true) {
            if (XPending(display_) == 0) {
                // A layout switch comes as a burst of notifications: grab again once it is over.
                if (layout_changed_) {
                    layout_changed_ = false;
                    follow_layout_change();
                    continue;
                }
                ::poll(&waiting, 1, -1);
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                layout_changed_ = layout_changed_ || event.xmapping.request != MappingPointer;
                continue;
            }
            if (xkb_event_base_ != 0 && event.type == xkb_event_base_) {
                layout_changed_ = true;
                continue;
            }
            // While the combination's key is down the server sends every key to us (the grab is
            // active), and the modifiers may go up before it: only that key's own release ends the
            // press, so the repeats it goes on sending, and any other key, toggle nothing.
            if (event.type == KeyRelease) {
                if (!detectable_repeat_ && is_repeat_release(event))
                    continue;
                if (down_key_ == event.xkey.keycode)
                    down_key_.reset();
                continue;
            }
            if (event.type != KeyPress || down_key_ || !is_grabbed(event.xkey.keycode))
                continue;
            down_key_ = event.xkey.keycode;
            std::function<void()> handler;
            {
                std::lock_guard handler_lock(handler_mutex_);
                handler = on_press_;
            }
            if (handler)
                handler();
        }
    }

    bool is_grabbed(unsigned keycode)
    {
        std::lock_guard lock(mutex_);
        return std::ranges::any_of(grabbed_, [keycode](const GrabbedKey& key) { return key.keycode == keycode; });
    }

    // Without detectable repeat a repeat is a release followed at once by a press of the same key
    // with the same time stamp: that pair is dropped together.
    bool is_repeat_release(const XEvent& release)
    {
        if (XEventsQueued(display_, QueuedAfterReading) == 0)
            return false;
        XEvent next;
        XPeekEvent(display_, &next);
        if (next.type != KeyPress || next.xkey.time != release.xkey.time || next.xkey.keycode != release.xkey.keycode)
            return false;
        XNextEvent(display_, &next);
        return true;
    }

    std::mutex mutex_; // grabbing and releasing
    Display* display_ = nullptr;
    struct GrabbedKey {
        KeyCode keycode = 0;
        std::vector<unsigned> variants; // the combination's modifiers with and without the lock keys
    };
    std::vector<GrabbedKey> grabbed_;
    std::optional<KeyCombination> combination_; // the one asked for, grabbed again when the layout changes
    int xkb_event_base_ = 0;
    bool layout_changed_ = false; // read and written by the event thread only
    std::mutex handler_mutex_;
    std::function<void()> on_press_;
    bool detectable_repeat_ = false;
    std::optional<unsigned> down_key_; // the key code of the press in force; the event thread's only
};

KeyGrabber& grabber()
{
    static auto* instance = new KeyGrabber(); // used by a detached thread until the process ends
    return *instance;
}

} // namespace

ShortcutStatus grab_key_combination(const KeyCombination& combination, std::function<void()> on_press)
{
    return grabber().grab(combination, std::move(on_press));
}

void release_key_combinations()
{
    grabber().release();
}

} // namespace quill::linux_desktop
