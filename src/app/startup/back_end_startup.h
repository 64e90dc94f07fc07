#pragma once

#include <filesystem>
#include <memory>

#include "app/app_context.h"
#include "app/startup/data_folder.h"

namespace quill {

struct StartedBackEnd {
    DataPaths paths;
    std::unique_ptr<AppState> state;
};

// Start-up up to the shared state, in order: the data folder beside the program, its "icons"
// folder, the legacy copy, the catalogue, the debug log switch, the trigger text and the autostart
// switch read from the settings file. Fails only when the catalogue cannot be opened.
Result<StartedBackEnd> start_back_end(Platform& platform);
// The same start-up in the data folder `data_dir`, for a front end that is given its folder.
Result<StartedBackEnd> start_back_end(Platform& platform, const std::filesystem::path& data_dir);

// Applies the trigger text in force at start; a failure is written to standard error and leaves no
// trigger in force, so that saving any text later applies it.
void apply_initial_trigger(AppContext& context);

// Loads the settings (writing the default file when none exists) and mirrors their registered items
// into the catalogue; a failure is reported on standard error and start-up goes on either way.
void load_settings_at_start(AppContext& context);

} // namespace quill
