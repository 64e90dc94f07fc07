#pragma once

#include <string>
#include <vector>

#include "core/result.h"

namespace quill::windows_desktop {

// Runs a program (no creation flags: a console program gets its own console), waits for it to end and returns what it
// wrote to its standard output; fails only when it cannot be started. The first argument is the program file's full
// path, which is not searched for; the arguments are joined by the C runtime's convention.
Result<std::string> command_output(const std::vector<std::string>& arguments);

} // namespace quill::windows_desktop
