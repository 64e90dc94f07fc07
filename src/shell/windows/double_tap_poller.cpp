/*
 * Polls the double-tap key on its own thread every 10 ms and reports each release with the current
 * Unix time in milliseconds. The mode is read afresh on each poll through relaxed atomic loads, so
 * a change of key takes effect within one poll. While a combination is the trigger, a key that was
 * held is forgotten.
 */
#include "shell/windows/double_tap_poller.h"

#include <chrono>

#include <windows.h>

#include "platform/windows/wall_clock.h"

namespace quill::windows_desktop {

namespace {

struct KeyPair {
    int left;
    int right;
};

KeyPair keys_of(DoubleTapKey key)
{
    switch (key) {
    case DoubleTapKey::Alt:
        return { VK_LMENU, VK_RMENU };
    case DoubleTapKey::Shift:
        return { VK_LSHIFT, VK_RSHIFT };
    case DoubleTapKey::Control:
        break;
    }
    // Control, and any value outside the enum, ends up with the Control pair.
    return { VK_LCONTROL, VK_RCONTROL };
}

bool is_down(int virtual_key)
{
    // GetAsyncKeyState sets the high bit of its SHORT while the key is down. The cast keeps the
    // test to that bit alone.
    return (static_cast<unsigned short>(GetAsyncKeyState(virtual_key)) & 0x8000) != 0;
}

} // namespace

// `mode` is captured by reference and must outlive the poller. The jthread's destructor requests
// stop and joins, so `on_release` is not called after destruction.
DoubleTapPoller::DoubleTapPoller(const TriggerMode& mode, std::function<void(std::uint64_t)> on_release)
    : thread_([&mode, on_release = std::move(on_release)](std::stop_token stop) {
        bool was_down = false;
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (mode.combination_active.load(std::memory_order_relaxed)) {
                was_down = false;
                continue;
            }
            const auto keys = keys_of(static_cast<DoubleTapKey>(mode.double_tap_key.load(std::memory_order_relaxed)));
            // The right key is read only while the left one is up: at most two reads a poll.
            if (is_down(keys.left) || is_down(keys.right)) {
                was_down = true;
                continue;
            }
            if (!was_down)
                continue;
            was_down = false;
            on_release(unix_milliseconds_now());
        }
    })
{
}

DoubleTapPoller::~DoubleTapPoller() = default;

} // namespace quill::windows_desktop
