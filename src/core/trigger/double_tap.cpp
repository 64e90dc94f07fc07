#include "core/trigger/double_tap.h"

#include <chrono>

namespace quill {

bool DoubleTapDetector::observe(bool pair_down, std::uint64_t now_ms)
{
    if (pair_down) {
        was_down_ = true;
        return false;
    }
    if (!was_down_)
        return false;
    was_down_ = false;
    // Unsigned on purpose: a clock set back gives a huge gap, so that release starts a new pair.
    if (last_release_ms_ == 0 || now_ms - last_release_ms_ >= kMaxGapMs) {
        last_release_ms_ = now_ms;
        return false;
    }
    last_release_ms_ = 0;
    return true;
}

std::uint64_t unix_millis_now()
{
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return millis < 0 ? 0 : static_cast<std::uint64_t>(millis);
}

} // namespace quill
