#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::linux_desktop {

// Processes that are running (not ended and waiting to be collected), as /proc lists them.
std::vector<std::uint32_t> live_process_ids();

// The file the process runs, links resolved; nothing for processes of other users.
std::optional<std::filesystem::path> process_program(std::uint32_t pid);

// The process's arguments, its own name first; empty when they cannot be read.
std::vector<std::string> process_arguments(std::uint32_t pid);

// One variable of the environment the process started with; nothing for processes of other
// users or when it is not set.
std::optional<std::string> process_environment_value(std::uint32_t pid, std::string_view name);

} // namespace quill::linux_desktop
