#pragma once

#include <cstdint>

namespace quill::windows_desktop {

// The system's precise wall clock in 100-nanosecond steps since the Unix epoch (negative before it).
std::int64_t unix_time_in_100ns();

// The same in whole milliseconds; a time before the epoch counts as 0.
std::uint64_t unix_milliseconds_now();

} // namespace quill::windows_desktop
