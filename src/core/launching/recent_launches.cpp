/*
 * Answers whether a key was launched within kDuplicateWindow of `now`, first pruning the shared
 * map of launches kForgetAfter or more old.
 */
#include "core/launching/recent_launches.h"

namespace quill::launching {

namespace {

// The cast truncates toward zero, so 4.999s counts as 4 whole seconds. A launch 4999ms ago is
// therefore still a duplicate, while one 5000ms ago is not.
std::chrono::seconds whole_seconds_between(
    std::chrono::steady_clock::time_point earlier, std::chrono::steady_clock::time_point later)
{
    return std::chrono::duration_cast<std::chrono::seconds>(later - earlier);
}

} // namespace

std::optional<std::chrono::milliseconds> recent_launch_of(
    RecentLaunches& launches, const std::string& key, std::chrono::steady_clock::time_point now)
{
    std::erase_if(
        launches, [now](const auto& entry) { return whole_seconds_between(entry.second, now) >= kForgetAfter; });
    auto found = launches.find(key);
    if (found == launches.end() || whole_seconds_between(found->second, now) >= kDuplicateWindow)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - found->second);
}

} // namespace quill::launching
