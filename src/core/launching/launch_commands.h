#pragma once

#include <chrono>
#include <string>

#include "core/result.h"
#include "core/services.h"

// Starting catalogued items on the user's behalf. The first three count the launch before
// anything else, so a start that is suppressed or fails still counts.
namespace quill::launching {

// Starts the item's program, unless the same program was started less than five seconds ago or is
// already running: then its window is brought forward instead and the call still succeeds.
Status launch_app(CoreServices& context, const std::string& app_id,
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// Starts the item (a shortcut's program rather than the shortcut) with administrator rights.
Status launch_app_as_admin(CoreServices& context, const std::string& app_id);

// Opens a registered file in its program, or a registered folder in the file manager.
Status open_item(CoreServices& context, const std::string& app_id);

// Opens a folder in the named program; the catalogue is not touched.
Status open_folder_with(CoreServices& context, const std::string& folder_path, const std::string& program);

} // namespace quill::launching
