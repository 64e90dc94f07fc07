#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace quill::launching {

using RecentLaunches = std::map<std::string, std::chrono::steady_clock::time_point>;

inline constexpr std::chrono::seconds kDuplicateWindow { 5 };
inline constexpr std::chrono::seconds kForgetAfter { 10 };

// First forgets launches ten or more whole seconds old, then answers how long ago `key` was
// launched when that was less than five whole seconds before `now`: a second press that must not
// start another copy.
std::optional<std::chrono::milliseconds> recent_launch_of(
    RecentLaunches& launches, const std::string& key, std::chrono::steady_clock::time_point now);

} // namespace quill::launching
