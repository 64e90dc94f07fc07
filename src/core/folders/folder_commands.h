#pragma once

#include <string>
#include <vector>

#include "core/catalogue/records.h"
#include "core/folders/folder_results.h"
#include "core/result.h"
#include "core/scan/scan_mode.h"
#include "core/services.h"

// The folders whose programs make up the catalogue. Paths are kept exactly as given; every command
// but the Start Menu lookup fails with the poisoned-lock text or the database's own text.
namespace quill::folders {

// Stores the folder and scans it for new programs at once, in one transaction: a failure stores
// neither. A path that is no directory is still stored (with no items). A path that is already
// stored answers that folder: with the number of its items that are not excluded, or, when its first
// scan never finished, after scanning it now with the number of items that scan stored.
Result<AddFolderResult> add_folder(CoreServices& context, const std::string& path);

// Deletes the folder and every item it owns, excluded ones too. Unknown ids delete nothing.
Status remove_folder(CoreServices& context, const std::string& folder_id);

// The folders the user added, newest first, without the pseudo folders of registered items.
Result<std::vector<Folder>> get_folders(CoreServices& context);

// Scans a stored folder again; "Folder not found" for an unknown id.
Result<std::vector<AppRecord>> rescan_folder(CoreServices& context, const std::string& folder_id, scan::ScanMode mode);

// The desktop's program-list folders of all users and of the current user, when they exist.
StartMenuPaths get_startmenu_paths(CoreServices& context);

} // namespace quill::folders
