/*
 * Copies the settings file's registered items into the catalogue. sync loads the settings and
 * takes the catalogue lock once for the whole loop. For each entry it checks that the path exists
 * as the right kind and that no item has that path yet. It then makes sure the entry's pseudo
 * folder exists before store_entry builds and inserts the record. sync_registered_items is the
 * only public entry point and reports a failed sync on standard error.
 */
#include "core/registered/registered_sync.h"

#include <iostream>
#include <system_error>

#include "core/catalogue/statements.h"
#include "core/icons/icon_cache.h"
#include "core/pe/pe_resources.h"
#include "core/registered/item_name.h"
#include "core/registered/pseudo_folders.h"
#include "core/scan/program_shortcut.h"
#include "core/settings/settings.h"
#include "core/text/path_text.h"
#include "core/uuid.h"

namespace quill::registered {

namespace {

namespace fs = std::filesystem;

using Entry = settings::RegisteredItem::Full;

// Only "folder" needs a directory; every other type, "app" and "file" alike, needs a regular file.
// A file-system error counts as a mismatch, so the entry is skipped.
bool path_fits_type(const fs::path& file, const std::string& type)
{
    std::error_code error;
    if (type == "folder")
        return fs::is_directory(file, error);
    return fs::is_regular_file(file, error);
}

// Any type other than "folder" or "file" lands in the registered-apps folder.
const PseudoFolder& folder_for_type(const std::string& type)
{
    if (type == "folder")
        return kSettingsFolders;
    if (type == "file")
        return kSettingsFiles;
    return kSettingsApps;
}

// The entry's own name wins. Non-apps use the path's last component. Apps try the shortcut target
// or the version name, then the file's stem.
std::string display_name_for(Platform& platform, const Entry& entry, const fs::path& file)
{
    if (entry.name)
        return *entry.name;
    if (entry.type != "app")
        return file_name_or_path(entry.path);
    if (platform.classify_file(file) == FileRole::Shortcut) {
        // Unlike a scan, a shortcut that leads to no program is kept, under its own name.
        if (auto target = scan::resolve_program_shortcut(platform, file))
            return target->display_name;
        return path_text(file.stem());
    }
    // A program without a version name is listed by stem, so "tool.exe" becomes "tool".
    if (auto version_name = pe::read_version_name(file))
        return *version_name;
    return path_text(file.stem());
}

void store_entry(CoreServices& context, catalogue::Database& database, const Entry& entry, const fs::path& file,
    const PseudoFolder& folder, std::int64_t now)
{
    // Without a fresh id nothing is written; the entry stays uncatalogued and is tried again on
    // the next sync.
    auto id = new_uuid_v4(context.platform);
    if (!id)
        return;
    AppRecord record;
    record.id = *id;
    record.name = display_name_for(context.platform, entry, file);
    record.exe_path = entry.path;
    record.folder_id = std::string(folder.id);
    // Apps get a program icon, folders and files a file icon, both cached under the new item's id.
    record.icon_cache_path = entry.type == "app"
        ? icons::cache_program_icon(context.platform, file, context.state.icons_dir, record.id)
        : icons::cache_file_icon(context.platform, file, context.state.icons_dir, record.id);
    record.tags = entry.tags.value_or(std::vector<std::string> {});
    record.created_at = now;
    record.item_type = entry.type;
    (void)catalogue::insert_item(database, record); // an entry that cannot be stored is tried again next start
}

Status sync(CoreServices& context)
{
    auto loaded = settings::load_settings(context.state.settings_path);
    if (!loaded)
        return fail(loaded.error());
    if (loaded->registered_items.empty())
        return {};

    // The lock is held across the whole loop, so each existence check and its insert see the same
    // catalogue.
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    catalogue::Database& database = **catalogue;
    // One timestamp serves every folder row and item created in this run.
    const std::int64_t now = context.platform.unix_seconds_now();

    for (const auto& item : loaded->registered_items) {
        Entry entry = item.as_full();
        const fs::path file = path_from_text(entry.path);
        if (!path_fits_type(file, entry.type))
            continue;
        auto already = catalogue::count_items_with_path(database, entry.path);
        // A failed count skips the entry as if it were already catalogued.
        if (!already || *already > 0)
            continue;
        const PseudoFolder& folder = folder_for_type(entry.type);
        // The pseudo folder is ensured only when an entry is about to be stored, so settings with
        // nothing new add no folder rows.
        auto ensured = ensure_folder(database, folder, now);
        if (!ensured)
            return fail(ensured.error());
        store_entry(context, database, entry, file, folder, now);
    }
    return {};
}

} // namespace

void sync_registered_items(CoreServices& context)
{
    auto synced = sync(context);
    if (!synced)
        std::cerr << "Failed to sync registered items: " << synced.error() << std::endl;
}

} // namespace quill::registered
