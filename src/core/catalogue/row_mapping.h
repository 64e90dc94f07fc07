#pragma once

#include <string_view>

#include "core/catalogue/records.h"
#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

namespace quill::catalogue {

// "SELECT <the twelve item columns> FROM apps", in the order read_item_row expects; callers append
// their filter and order.
extern const std::string_view kSelectItemColumns;

// "SELECT id, path, added_at, last_scanned FROM folders", in the order read_folder_row expects.
extern const std::string_view kSelectFolderColumns;

// Maps the current row of a kSelectItemColumns query. Unreadable tags read as none and an
// unreadable item_type as "app"; any other column with a value of the wrong kind is an error.
Result<AppRecord> read_item_row(Statement& row);

Result<Folder> read_folder_row(Statement& row);

} // namespace quill::catalogue
