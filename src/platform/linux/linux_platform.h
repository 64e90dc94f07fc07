#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/ports/platform.h"

namespace quill {

// The real Linux desktop backend. `logon_program` is what the autostart entry starts: the launcher
// itself, also when another tool (the CLI) changes the setting on its behalf.
std::unique_ptr<Platform> make_linux_platform(std::filesystem::path logon_program);

// A program in the same folder as the running one (developer tools find the launcher this way).
std::filesystem::path program_beside_this_one(const std::string& name);

} // namespace quill
