#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quill::linux_desktop {

// The directories a desktop session searches for programs: this process's PATH, or the system's
// default list when PATH is unset or empty.
std::string program_search_path();

// A regular file (links followed) that this user may execute.
bool is_executable_file(const std::filesystem::path& file);

// The path of the program a command word starts: an absolute path as written, a bare name through
// `search_path` (colon-separated). Relative entries of the search path and relative paths with a
// slash are not used, so the answer never depends on the current directory.
std::optional<std::string> find_program(std::string_view word, std::string_view search_path);

} // namespace quill::linux_desktop
