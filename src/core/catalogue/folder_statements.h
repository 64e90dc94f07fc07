#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/catalogue/records.h"
#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

// Statements on the folders table. Writes answer the number of rows changed.
namespace quill::catalogue {

// Stores a folder; one whose id or path is already stored is skipped without error and answers 0.
Result<std::int64_t> insert_folder(Database& database, const Folder& folder);

// The folder with this id, or nothing.
Result<std::optional<Folder>> find_folder(Database& database, std::string_view folder_id);

// The folder stored under exactly this path, or nothing.
Result<std::optional<Folder>> find_folder_by_path(Database& database, std::string_view path);

// How many of the folder's items are not excluded.
Result<std::int64_t> count_included_items_of_folder(Database& database, std::string_view folder_id);

// The folders the user added, newest first; pseudo folders ("settings-…", "…-registered") are left out.
Result<std::vector<Folder>> list_scanned_folders(Database& database);

// Deletes the folder and, through the foreign key, every item it owns, excluded ones included.
Result<std::int64_t> delete_folder(Database& database, std::string_view folder_id);

// Records that a scan of the folder finished at `now`.
Result<std::int64_t> mark_folder_scanned(Database& database, std::string_view folder_id, std::int64_t now);

} // namespace quill::catalogue
