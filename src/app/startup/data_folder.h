#pragma once

#include <filesystem>
#include <memory>

#include "core/app_state.h"
#include "core/ports/platform.h"
#include "core/result.h"

namespace quill {

struct DataPaths {
    std::filesystem::path data_dir;
    std::filesystem::path icons_dir;
    std::filesystem::path catalogue;
    std::filesystem::path settings;
    std::filesystem::path debug_log;
};

DataPaths data_paths_in(const std::filesystem::path& data_dir);

// The first start-up steps every host of the back end shares: the "icons" folder, the one-time copy
// of an older release's data, and the catalogue opened and brought up to date. Failing to open the
// catalogue is the only error: "Failed to initialize database: " + the database's text.
Result<catalogue::Database> prepare_data_dir(Platform& platform, const DataPaths& paths);

// A data folder opened the way start-up opens it, for tools that serve the command table without the
// desktop shell (the CLI, the test bridge): prepared, with the trigger text read from its settings.
Result<std::unique_ptr<AppState>> open_back_end_in(Platform& platform, const std::filesystem::path& data_dir);

// The shared state for a prepared data folder, with `trigger_text` as the trigger in force.
std::unique_ptr<AppState> make_app_state(
    const DataPaths& paths, catalogue::Database catalogue, std::string trigger_text);

} // namespace quill
