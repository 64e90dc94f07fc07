#pragma once

#include <filesystem>
#include <functional>
#include <optional>

namespace quill::linux_desktop {

// The menu entry that starts a program (the program's real path, links resolved, compared), from
// every folder of the desktop's application menu, in their order of precedence; nothing when no
// entry starts it. `program_of` resolves one entry to the program it starts. The index is kept for
// the process and built again when a menu folder changes. Safe to call from any thread.
std::optional<std::filesystem::path> entry_starting(const std::filesystem::path& program,
    const std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>& program_of);

} // namespace quill::linux_desktop
