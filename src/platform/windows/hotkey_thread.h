#pragma once

#include <functional>
#include <future>
#include <thread>

#include "core/ports/platform.h"
#include "core/trigger/key_combination.h"

namespace quill::windows_desktop {

// A thread with a message loop that owns the process's global key combinations: the system
// delivers a registered combination's presses to the thread that registered it, so registering,
// waiting and unregistering all happen on this one thread. `on_press` runs on it too.
class HotkeyThread {
public:
    HotkeyThread();
    ~HotkeyThread();
    HotkeyThread(const HotkeyThread&) = delete;
    HotkeyThread& operator=(const HotkeyThread&) = delete;

    // Fails with the system's reason, for instance when another program holds the combination.
    ShortcutStatus add(const KeyCombination& combination, std::function<void()> on_press);
    void remove_all();

private:
    struct Request;
    void run(std::promise<unsigned long>& started);
    ShortcutStatus send(Request& request);

    std::thread thread_;
    unsigned long thread_id_ = 0;
};

} // namespace quill::windows_desktop
