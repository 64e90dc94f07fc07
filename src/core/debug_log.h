#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace quill {

// Turns the debug log on for the rest of the run and empties the file. Called once during start-up,
// before any other thread that logs exists.
void enable_debug_log(const std::filesystem::path& log_file);

// Appends "[hh:mm:ss.mmm] text" to the debug log when it is on. Opens and closes the file for every
// line so no handle outlives the call; a line that cannot be written is dropped.
void log_debug(std::string_view text);

// The bracketed local-time prefix of a log line, e.g. "[09:05:03.042]".
std::string debug_log_time_prefix(std::chrono::system_clock::time_point when);

} // namespace quill
