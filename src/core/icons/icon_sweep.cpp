/*
 * Sweeps the icons folder in two separate passes: one removes abandoned temporaries of icon
 * writes, the other removes icon files that no catalogue row refers to. Both passes act only on
 * names of the form <lower-case UUID>.png, so other files in the folder are never touched. The
 * unused-icon pass first builds the set of names in use from the apps table and removes nothing if
 * that read fails. It then skips links, non-regular files and files younger than the grace period.
 */
#include "core/icons/icon_sweep.h"

#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>

#include "core/fs/atomic_write.h"
#include "core/text/path_text.h"

namespace quill::icons {

namespace {

bool is_lower_hex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Accepts exactly the 8-4-4-4-12 layout: 36 characters, dashes at offsets 8, 13, 18 and 23, and
// lower-case hex everywhere else. An upper-case hex digit fails.
bool is_uuid_text(std::string_view text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool dash = at == 8 || at == 13 || at == 18 || at == 23;
        if (dash ? text[at] != '-' : !is_lower_hex(text[at]))
            return false;
    }
    return true;
}

// The file names items refer to: each item's own icon name and the file its icon path names.
std::optional<std::unordered_set<std::string>> names_in_use(catalogue::Database& database)
{
    auto query = database.prepare("SELECT id, icon_cache_path FROM apps");
    if (!query)
        return std::nullopt;
    std::unordered_set<std::string> names;
    for (;;) {
        auto has_row = query->step();
        // A failed step abandons the whole set, so the caller removes nothing rather than acting
        // on a partial list.
        if (!has_row)
            return std::nullopt;
        if (!*has_row)
            return names;
        // An icon is kept if either its owner's id or any row's icon path names it. A column that
        // cannot be read as text adds nothing.
        auto id = query->text_if_readable(0);
        if (id)
            names.insert(*id + ".png");
        if (auto path = query->text_if_readable(1))
            names.insert(path_text(path_from_text(*path).filename()));
    }
}

bool is_older_than_grace(const std::filesystem::path& file)
{
    std::error_code error;
    auto written = std::filesystem::last_write_time(file, error);
    // A file whose write time cannot be read counts as young, so it is kept.
    return !error && std::filesystem::file_time_type::clock::now() - written > kIconGracePeriod;
}

} // namespace

bool is_icon_file_name(std::string_view name)
{
    return name.ends_with(".png") && is_uuid_text(name.substr(0, name.size() - 4));
}

int remove_abandoned_icon_temporaries(const std::filesystem::path& icons_dir)
{
    return remove_abandoned_temporary_files_in(icons_dir, is_icon_file_name);
}

int remove_unused_icons(catalogue::Database& database, const std::filesystem::path& icons_dir)
{
    auto in_use = names_in_use(database);
    if (!in_use)
        return 0;
    int removed = 0;
    std::error_code error;
    // An unreadable folder removes nothing and answers 0.
    std::filesystem::directory_iterator entries(icons_dir, error);
    if (error)
        return 0;
    for (const auto& entry : entries) {
        auto name = path_text(entry.path().filename());
        if (!is_icon_file_name(name) || in_use->contains(name))
            continue;
        std::error_code ignored;
        // A link is never followed: only our own files are ours to remove.
        if (!entry.is_regular_file(ignored) || entry.is_symlink(ignored) || !is_older_than_grace(entry.path()))
            continue;
        // A failed removal is not counted and does not stop the sweep.
        if (std::filesystem::remove(entry.path(), ignored))
            ++removed;
    }
    return removed;
}

} // namespace quill::icons
