/*
 * Lists the Linux desktop's application folders in order of precedence and maps an entry file to
 * its desktop-file id. application_folders reads the XDG environment variables on each call.
 * desktop_file_id finds the first listed folder that holds an entry, and is_overridden_entry uses
 * that index to probe only the folders of higher precedence for an entry with the same id. Paths
 * are compared lexically after normalising and are never resolved on disk.
 */
#include "platform/linux/application_folders.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace quill::linux_desktop {

namespace {

namespace fs = std::filesystem;

std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view {} : std::string_view(value);
}

std::optional<fs::path> data_home()
{
    auto configured = environment("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, and the default under HOME is used instead.
    if (configured.starts_with('/'))
        return fs::path(configured).lexically_normal();
    auto home = environment("HOME");
    if (home.empty())
        return std::nullopt;
    return (fs::path(home) / ".local" / "share").lexically_normal();
}

// Relative entries are ignored, as the base-directory rules ask.
std::vector<fs::path> data_dirs()
{
    auto configured = environment("XDG_DATA_DIRS");
    if (configured.empty())
        configured = "/usr/local/share:/usr/share";
    std::vector<fs::path> dirs;
    while (true) {
        auto colon = configured.find(':');
        // substr with npos takes the rest of the text, so the last entry is handled before the
        // loop ends. An empty entry, as from "::", is not absolute and is dropped.
        auto dir = configured.substr(0, colon);
        if (dir.starts_with('/'))
            dirs.push_back(fs::path(dir).lexically_normal());
        if (colon == std::string_view::npos)
            break;
        configured.remove_prefix(colon + 1);
    }
    return dirs;
}

bool is_within(const fs::path& path, const fs::path& folder)
{
    auto relative = path.lexically_relative(folder);
    // lexically_relative gives "." for the folder itself, which counts as within. An empty result
    // means no relative path can be formed, as between paths with different roots.
    return !relative.empty() && *relative.begin() != "..";
}

void add_once(std::vector<fs::path>& folders, fs::path folder)
{
    folder = folder.lexically_normal();
    // lexically_normal keeps a trailing separator, as in "/a/b/". parent_path of that gives
    // "/a/b", so both spellings collapse into one entry.
    if (!folder.empty() && folder.native().back() == '/' && folder != "/")
        folder = folder.parent_path();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(std::move(folder));
}

} // namespace

ApplicationFolders application_folders()
{
    ApplicationFolders folders;
    auto home = data_home();
    if (home) {
        add_once(folders.user, *home / "applications");
        add_once(folders.user, *home / "flatpak" / "exports" / "share" / "applications");
    }
    for (const auto& dir : data_dirs()) {
        // A data dir that is the user's data home, or lies below it, is left to the user list.
        if (home && (dir == *home || is_within(dir, *home)))
            continue;
        add_once(folders.system, dir / "applications");
    }
    add_once(folders.system, "/var/lib/flatpak/exports/share/applications");
    add_once(folders.system, "/var/lib/snapd/desktop/applications");
    return folders;
}

std::optional<DesktopFileId> desktop_file_id(const fs::path& entry, const std::vector<fs::path>& ordered)
{
    auto normal = entry.lexically_normal();
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        if (!is_within(normal, ordered[i]))
            continue;
        auto id = normal.lexically_relative(ordered[i]).generic_string();
        std::replace(id.begin(), id.end(), '/', '-');
        return DesktopFileId { std::move(id), i };
    }
    return std::nullopt;
}

bool is_overridden_entry(const fs::path& entry)
{
    auto folders = application_folders();
    std::vector<fs::path> ordered = std::move(folders.user);
    ordered.insert(ordered.end(), folders.system.begin(), folders.system.end());
    auto id = desktop_file_id(entry, ordered);
    if (!id)
        return false;
    auto relative = entry.lexically_normal().lexically_relative(ordered[id->folder_index]);
    // Only the folders before the one holding the entry are checked, and an entry outside every
    // folder is never overridden.
    for (std::size_t i = 0; i < id->folder_index; ++i) {
        std::error_code error;
        // The id as a flat name, and as the same subfolder path (kde/app.desktop is "kde-app.desktop").
        if (fs::exists(ordered[i] / id->id, error) || fs::exists(ordered[i] / relative, error))
            return true;
    }
    return false;
}

} // namespace quill::linux_desktop
