#pragma once

#include <memory>

#include "core/ports/platform.h"

namespace quill::bridge {

// The real desktop backend of the system the bridge runs on (one source file for each, picked by
// the build), set up as the launcher sets it up: its autostart entry names the launcher program,
// which sits beside this tool in the build tree.
std::unique_ptr<Platform> make_bridge_platform();

} // namespace quill::bridge
