/*
 * Builds the back end's shared state by moving the folder paths, the opened catalogue and the
 * trigger text into their fields. The trigger text starts out present, so it counts as in force
 * from the start.
 */
#include "core/app_state.h"

namespace quill {

AppState::AppState(std::filesystem::path icons_dir_path, std::filesystem::path settings_file,
    catalogue::Database catalogue, std::string trigger_text)
    : icons_dir(std::move(icons_dir_path))
    , settings_path(std::move(settings_file))
    , db(std::move(catalogue))
    , hotkey(std::optional<std::string>(std::move(trigger_text)))
{
}

} // namespace quill
