#pragma once

#include <filesystem>
#include <memory>

#include "core/ports/platform.h"

namespace quill {

// The real Windows desktop backend. `logon_program` is what the autostart value starts: the
// launcher itself, also when another tool changes the setting on its behalf.
std::unique_ptr<Platform> make_windows_platform(std::filesystem::path logon_program);

} // namespace quill
