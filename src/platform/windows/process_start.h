#pragma once

#include <cstdint>
#include <filesystem>

#include "core/launching/windows_system_programs.h"
#include "core/result.h"

namespace quill::windows_desktop {

// Starts a program without waiting for it and answers its process id; fails with the system's
// reason.
Result<std::uint32_t> start_detached(const launching::WindowsStart& start);

// Runs a batch file in a console window of its own, through the system's command interpreter.
// cmd reads its /C text by rules of its own: a quoted path holding & ( ) ^ loses its quotes unless
// the whole text is quoted once more, which /S makes cmd strip exactly.
Status start_batch_file_in_new_console(const std::filesystem::path& batch_file);

} // namespace quill::windows_desktop
