#include "core/folders/folder_commands.h"

#include "core/catalogue/statements.h"
#include "core/scan/scan_folder.h"
#include "core/uuid.h"

namespace quill::folders {

Result<AddFolderResult> add_folder(CoreServices& context, const std::string& path)
{
    auto id = new_uuid_v4(context.platform);
    if (!id)
        return fail(id.error());
    Folder folder { std::move(*id), path, context.platform.unix_seconds_now(), std::nullopt };
    {
        auto locked = context.state.db.lock_unpoisoned();
        if (!locked)
            return fail(locked.error());
        if (auto inserted = catalogue::insert_folder(**locked, folder); !inserted)
            return fail(inserted.error());
    }

    // The folder stays stored even when it cannot be scanned (yet); the page shows a count of 0.
    auto stored = scan::scan_folder(context.state, context.platform, folder.id, path, scan::ScanMode::AddNew);
    auto app_count = stored ? static_cast<std::uint32_t>(stored->size()) : 0u;
    return AddFolderResult { std::move(folder), app_count };
}

Status remove_folder(CoreServices& context, const std::string& folder_id)
{
    auto locked = context.state.db.lock_unpoisoned();
    if (!locked)
        return fail(locked.error());
    if (auto deleted = catalogue::delete_folder(**locked, folder_id); !deleted)
        return fail(deleted.error());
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
