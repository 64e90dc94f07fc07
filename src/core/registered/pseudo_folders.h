#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

namespace quill::registered {

// A fixed folder that owns items no scan found. Its `display_name` is what the folder row's path
// holds; the folder list never shows these rows.
struct PseudoFolder {
    std::string_view id;
    std::string_view display_name;
};

// Entries of the settings file's "registered_items", by type.
inline constexpr PseudoFolder kSettingsApps { "settings-registered", "(Registered Apps)" };
inline constexpr PseudoFolder kSettingsFolders { "settings-folder-registered", "(Registered Folders)" };
inline constexpr PseudoFolder kSettingsFiles { "settings-file-registered", "(Registered Files)" };
// Items the user dropped on the launcher or registered from the settings window.
inline constexpr PseudoFolder kDroppedApps { "drop-registered", "(Dropped Apps)" };
inline constexpr PseudoFolder kRegisteredFolders { "folder-registered", "(Registered Folders)" };
inline constexpr PseudoFolder kRegisteredFiles { "file-registered", "(Registered Files)" };
inline constexpr PseudoFolder kRegisteredCommands { "command-registered", "(Registered Commands)" };

inline constexpr std::array<PseudoFolder, 7> kPseudoFolders { kSettingsApps, kSettingsFolders, kSettingsFiles,
    kDroppedApps, kRegisteredFolders, kRegisteredFiles, kRegisteredCommands };

// Creates the folder row `id` at time `now` unless it exists; the caller holds the catalogue lock.
// Two pseudo folders share each of the display names "(Registered Folders)" and "(Registered
// Files)", while folder paths are unique: whichever of a pair is created second stores its path as
// the display name followed by its id in brackets, so both rows exist and own their items. Fails
// only with the database's text.
Status ensure_folder(
    catalogue::Database& database, std::string_view id, std::string_view display_name, std::int64_t now);

inline Status ensure_folder(catalogue::Database& database, const PseudoFolder& folder, std::int64_t now)
{
    return ensure_folder(database, folder.id, folder.display_name, now);
}

} // namespace quill::registered
