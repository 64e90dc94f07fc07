#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quill::linux_desktop {

// The folders the desktop's application menu is made of, by the XDG base-directory and desktop-menu
// conventions, each an "applications" folder, existing or not, in order of precedence (an entry in
// an earlier folder overrides one of the same desktop-file id in a later one).
struct ApplicationFolders {
    // $XDG_DATA_HOME/applications (default ~/.local/share), then the user's Flatpak exports.
    std::vector<std::filesystem::path> user;
    // Each folder of $XDG_DATA_DIRS (default /usr/local/share:/usr/share) that is not the user's,
    // then the system's Flatpak exports and Snap's entries when the list does not name them.
    std::vector<std::filesystem::path> system;
};
ApplicationFolders application_folders();

// The entry's desktop-file id (its path below the applications folder with "/" turned into "-")
// and the index of that folder in `ordered`; nothing when the entry lies in none of them.
struct DesktopFileId {
    std::string id;
    std::size_t folder_index = 0;
};
std::optional<DesktopFileId> desktop_file_id(
    const std::filesystem::path& entry, const std::vector<std::filesystem::path>& ordered);

// Whether an entry of the same desktop-file id in a folder of higher precedence takes this entry's
// place (replacing it, or hiding it when that entry says Hidden=true), as the menu does.
bool is_overridden_entry(const std::filesystem::path& entry);

} // namespace quill::linux_desktop
