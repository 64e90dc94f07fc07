#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/records.h"
#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

// Writes to the apps table. Each answers the number of rows it changed (an id that matches no row
// is not an error) or the database's error text.
namespace quill::catalogue {

// Stores a new item; icon_base64 is not stored. An item whose id or exe_path is already
// catalogued is skipped without error and answers 0. Fails when its folder does not exist.
Result<std::int64_t> insert_item(Database& database, const AppRecord& record);

// Drops a folder's items that the user has not excluded, ahead of a full rescan (which stores those
// it finds again anew, with their ids and all the user made of them).
Result<std::int64_t> delete_included_items_of_folder(Database& database, std::string_view folder_id);

Result<std::int64_t> delete_item(Database& database, std::string_view item_id);

// Stores the name as given and marks the item renamed, so rescans keep the user's name.
Result<std::int64_t> rename_item(Database& database, std::string_view item_id, std::string_view new_name);

Result<std::int64_t> set_item_tags(Database& database, std::string_view item_id, const std::vector<std::string>& tags);

Result<std::int64_t> set_item_excluded(Database& database, std::string_view item_id, bool excluded);

// The statement text for `id_count` ids: "UPDATE apps SET is_excluded = 1 WHERE id IN (?1, ?2, …)".
std::string set_items_excluded_sql(bool excluded, std::size_t id_count);

// Excludes or includes every listed item. No statement runs for an empty list. Long lists run in
// several statements, each within SQLite's smallest default limit on parameters; the answer sums
// their counts, so an id listed in two of them counts twice.
Result<std::int64_t> set_items_excluded(Database& database, std::span<const std::string> item_ids, bool excluded);

// Counts one launch at time `now`.
Result<std::int64_t> record_item_launch(Database& database, std::string_view item_id, std::int64_t now);

// Replaces what a command item runs; items of any other type are left alone.
Result<std::int64_t> update_command_exe_path(
    Database& database, std::string_view item_id, std::string_view encoded_command);

} // namespace quill::catalogue
