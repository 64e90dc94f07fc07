#include "core/folders/folder_commands.h"

#include "core/catalogue/statements.h"
#include "core/catalogue/write_transaction.h"
#include "core/folders/folder_path.h"
#include "core/icons/icon_sweep.h"
#include "core/scan/scan_folder.h"
#include "core/scan/store_candidates.h"
#include "core/uuid.h"

namespace quill::folders {

namespace {

// The answer for a path whose folder is stored and was scanned to the end, or nothing.
Result<std::optional<AddFolderResult>> finished_folder(catalogue::Database& database, const std::string& path)
{
    auto stored = catalogue::find_folder_by_path(database, path);
    if (!stored)
        return fail(stored.error());
    if (!*stored || !(*stored)->last_scanned)
        return std::optional<AddFolderResult>();
    auto count = catalogue::count_included_items_of_folder(database, (*stored)->id);
    if (!count)
        return fail(count.error());
    return std::optional<AddFolderResult>(AddFolderResult { std::move(**stored), static_cast<std::uint32_t>(*count) });
}

// A folder row and its first scan land together, so a failure or a kill in between leaves no folder
// that looks scanned but holds nothing. A path stored already is that folder: it is scanned only
// when its first scan never finished (a folder stored by an older version that was stopped half-way,
// or a path that was no directory then).
Result<AddFolderResult> store_folder_with_scan(
    CoreServices& context, Folder folder, const Result<std::vector<scan::Candidate>>& candidates, std::int64_t now)
{
    auto locked = context.state.db.lock_unpoisoned();
    if (!locked)
        return fail(locked.error());
    auto& database = **locked;
    auto transaction = catalogue::WriteTransaction::begin(database);
    if (!transaction)
        return fail(transaction.error());

    // Looked up again under the write lock: another task or process may have added the path meanwhile.
    auto finished = finished_folder(database, folder.path);
    if (!finished)
        return fail(finished.error());
    if (*finished)
        return std::move(**finished);
    auto stored = catalogue::find_folder_by_path(database, folder.path);
    if (!stored)
        return fail(stored.error());
    if (*stored) {
        folder = std::move(**stored);
    } else if (auto inserted = catalogue::insert_folder(database, folder); !inserted) {
        return fail(inserted.error());
    }

    // A path that is no directory (yet) is still stored, with nothing found; the page shows 0.
    std::uint32_t app_count = 0;
    if (candidates) {
        auto items = scan::store_candidates_in(
            database, context.state, context.platform, folder.id, *candidates, scan::ScanMode::AddNew, now);
        if (!items)
            return fail(items.error());
        app_count = static_cast<std::uint32_t>(items->size());
    }
    if (auto committed = transaction->commit(); !committed)
        return fail(committed.error());
    // Icons that a scan killed before its commit wrote for rows that never came to be.
    icons::remove_unused_icons(database, context.state.icons_dir);
    return AddFolderResult { std::move(folder), app_count };
}

} // namespace

Result<AddFolderResult> add_folder(CoreServices& context, const std::string& given_path)
{
    auto path = canonical_folder_path(given_path);
    auto id = new_uuid_v4(context.platform);
    if (!id)
        return fail(id.error());
    {
        auto locked = context.state.db.lock_unpoisoned();
        if (!locked)
            return fail(locked.error());
        auto finished = finished_folder(**locked, path);
        if (!finished)
            return fail(finished.error());
        if (*finished)
            return std::move(**finished);
    }
    auto now = context.platform.unix_seconds_now();
    Folder folder { std::move(*id), path, now, std::nullopt };
    // The walk runs before the catalogue lock is taken, as every scan's does.
    auto candidates
        = scan::find_folder_candidates(context.state, context.platform, folder.id, path, scan::ScanMode::AddNew);
    return store_folder_with_scan(context, std::move(folder), candidates, now);
}

Status remove_folder(CoreServices& context, const std::string& folder_id)
{
    auto locked = context.state.db.lock_unpoisoned();
    if (!locked)
        return fail(locked.error());
    if (auto deleted = catalogue::delete_folder(**locked, folder_id); !deleted)
        return fail(deleted.error());
    icons::remove_unused_icons(**locked, context.state.icons_dir);
    return {};
}

Result<std::vector<Folder>> get_folders(CoreServices& context)
{
    auto locked = context.state.db.lock_unpoisoned();
    if (!locked)
        return fail(locked.error());
    return catalogue::list_scanned_folders(**locked);
}

Result<std::vector<AppRecord>> rescan_folder(CoreServices& context, const std::string& folder_id, scan::ScanMode mode)
{
    std::string path;
    {
        auto locked = context.state.db.lock_unpoisoned();
        if (!locked)
            return fail(locked.error());
        auto found = catalogue::find_folder(**locked, folder_id);
        if (!found)
            return fail(found.error());
        if (!*found)
            return fail("Folder not found");
        path = std::move((*found)->path);
    }
    return scan::scan_folder(context.state, context.platform, folder_id, path, mode);
}

StartMenuPaths get_startmenu_paths(CoreServices& context)
{
    return context.platform.start_menu_paths();
}

} // namespace quill::folders
