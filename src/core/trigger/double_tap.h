#pragma once

#include <cstdint>

namespace quill {

// Two releases of the watched key pair less than 400 ms apart, measured release to release on the
// wall clock, make a double tap. How long a key was held and what else was pressed play no part;
// after a pair the count starts afresh, so four quick taps give two double taps.
class DoubleTapDetector {
public:
    static constexpr std::uint64_t kMaxGapMs = 400;

    // Feeds the pair's state (either key down) at `now_ms` since the Unix epoch. True when this
    // sample completes a double tap.
    bool observe(bool pair_down, std::uint64_t now_ms);

    // While a key combination is the trigger the keyboard is ignored; a key held across the switch
    // back must not count as a release.
    void forget_held_key() { was_down_ = false; }

private:
    bool was_down_ = false;
    std::uint64_t last_release_ms_ = 0; // 0: no first tap pending
};

// Wall-clock milliseconds since the Unix epoch; 0 for a clock set before 1970.
std::uint64_t unix_millis_now();

} // namespace quill
