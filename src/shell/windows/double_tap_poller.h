#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "core/trigger/trigger.h"

namespace quill::windows_desktop {

// Watches the double-tap key of the trigger in force by polling the keyboard every 10 ms, on a
// thread of its own, and reports each release of that key (either side of the keyboard) with the
// wall-clock time in milliseconds since the Unix epoch. Telling a double tap from two single taps
// is the detector's job, which `on_release` feeds. While a key combination is the trigger the
// keyboard is not read.
class DoubleTapPoller {
public:
    DoubleTapPoller(const TriggerMode& mode, std::function<void(std::uint64_t release_ms)> on_release);
    ~DoubleTapPoller();
    DoubleTapPoller(const DoubleTapPoller&) = delete;
    DoubleTapPoller& operator=(const DoubleTapPoller&) = delete;

private:
    std::jthread thread_;
};

} // namespace quill::windows_desktop
