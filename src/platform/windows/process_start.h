#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"

namespace quill::windows_desktop {

// Starts a program without waiting for it. The first argument names the program (a bare name is
// found through the executable search path); the arguments are joined by the C runtime's
// convention, the last always quoted when `quote_last` is set, so that a command interpreter
// reads a path as one argument and never as a second command. Fails with the system's reason.
Status start_process(const std::vector<std::string>& arguments, bool quote_last);

// Runs a batch file in a console window of its own. cmd reads its /C text by rules of its own: a
// quoted path holding & ( ) ^ loses its quotes unless the whole text is quoted once more, which
// /S makes cmd strip exactly.
Status start_batch_file_in_new_console(const std::filesystem::path& batch_file);

} // namespace quill::windows_desktop
