/*
 * Reads the precise system clock as a FILETIME and shifts its origin to the Unix epoch; the
 * millisecond form is built on the 100-nanosecond one.
 */
#include "platform/windows/wall_clock.h"

#include <windows.h>

namespace quill::windows_desktop {

std::int64_t unix_time_in_100ns()
{
    FILETIME now {};
    GetSystemTimePreciseAsFileTime(&now);
    // FILETIME counts from 1601-01-01; the Unix epoch is 11644473600 seconds later.
    const std::uint64_t ticks = (std::uint64_t { now.dwHighDateTime } << 32) | now.dwLowDateTime;
    return static_cast<std::int64_t>(ticks) - 116'444'736'000'000'000;
}

std::uint64_t unix_milliseconds_now()
{
    const std::int64_t steps = unix_time_in_100ns();
    // 10,000 steps make a millisecond, and the division truncates: 25,000 steps give 2.
    return steps < 0 ? 0 : static_cast<std::uint64_t>(steps / 10'000);
}

} // namespace quill::windows_desktop
