#pragma once

#include <string>
#include <string_view>

#include "core/ports/platform.h"

namespace quill::launching {

// What tells whether an item's program is already running: the lower-cased file name of the
// program that a shortcut leads to, else of the item's own file. Empty when the path has no file
// name, which turns the duplicate and running checks off.
std::string launch_key(Platform& platform, std::string_view exe_path);

} // namespace quill::launching
