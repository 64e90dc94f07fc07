#pragma once

#include <functional>
#include <thread>

#include "core/result.h"
#include "core/trigger/trigger.h"

namespace quill::linux_shell {

// Watches the double-tap keys through XInput2 raw key events on its own display connection: the
// thread sleeps in poll() while no key moves, and sees every tap however short.
class X11KeyWatcher {
public:
    X11KeyWatcher() = default;
    X11KeyWatcher(const X11KeyWatcher&) = delete;
    X11KeyWatcher& operator=(const X11KeyWatcher&) = delete;
    ~X11KeyWatcher();

    // Starts the thread; `on_double_tap` runs on it (it must only start work elsewhere).
    Status start(TriggerMode& mode, std::function<void()> on_double_tap);
    void stop();

private:
    void run(TriggerMode& mode, const std::function<void()>& on_double_tap);

    void* display_ = nullptr;
    int xi_opcode_ = 0;
    int wake_fds_[2] = { -1, -1 };
    std::thread thread_;
};

} // namespace quill::linux_shell
