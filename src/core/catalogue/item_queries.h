#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/records.h"
#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

// Reads of the apps table. Failures carry the database's text; a row with a value of the wrong
// kind fails the whole query.
namespace quill::catalogue {

// Items the launcher lists: not excluded, of type "app" or "command" (or no type, which means
// "app"); most launched first, never-launched last among equal counts.
// Among equal counts and times, by id.
Result<std::vector<AppRecord>> list_launchable_items(Database& database);

// The launchable items and the registered files and folders (not excluded), in the same order: what
// a search looks at.
Result<std::vector<AppRecord>> list_searchable_items(Database& database);
// The item if list_searchable_items would list it; nothing otherwise.
Result<std::optional<AppRecord>> find_searchable_item(Database& database, std::string_view item_id);

// Whether an item of list_searchable_items is one of the launchable ones, listed where no query
// chose it (the home grid, the pinned tiles): files and folders are only found by searching.
bool is_listed_without_query(const AppRecord& record);

// Whether list_launchable_items (and list_searchable_items) puts `first` before `second`.
bool listed_before(const AppRecord& first, const AppRecord& second);

// The item if list_launchable_items would list it; nothing otherwise (no such id, excluded, another type).
Result<std::optional<AppRecord>> find_launchable_item(Database& database, std::string_view item_id);

// Excluded applications (type "app" or none), by name.
Result<std::vector<AppRecord>> list_excluded_apps(Database& database);

// Items of one exact type, by name: those not excluded, and those excluded.
Result<std::vector<AppRecord>> list_items_of_type(Database& database, std::string_view item_type);
Result<std::vector<AppRecord>> list_excluded_items_of_type(Database& database, std::string_view item_type);

// How many items open exactly this path, in any folder, excluded or not; and how many of them are excluded.
Result<std::int64_t> count_items_with_path(Database& database, std::string_view exe_path);

// What the application items (type "app" or none) open; with `except_included_of_folder`, leaving
// out that folder's items that are not excluded (those a full rescan of it replaces).
Result<std::vector<std::string>> list_app_paths(
    Database& database, std::optional<std::string_view> except_included_of_folder = std::nullopt);

// The folder's items that are not excluded: those a full rescan of it finds again or removes.
Result<std::vector<AppRecord>> list_included_items_of_folder(Database& database, std::string_view folder_id);

// A number that changes whenever another connection (another process) commits to the file; this
// connection's own commits are counted by Database::total_changes instead.
Result<std::int64_t> read_data_version(Database& database);
Result<std::int64_t> count_excluded_items_with_path(Database& database, std::string_view exe_path);

// What the item opens; nothing when no item has that id.
Result<std::optional<std::string>> find_item_exe_path(Database& database, std::string_view item_id);

struct ItemTarget {
    std::string exe_path;
    std::string item_type; // "app" when the stored type is missing or unreadable

    bool operator==(const ItemTarget&) const = default;
};

// What the item opens and how; nothing when no item has that id.
Result<std::optional<ItemTarget>> find_item_target(Database& database, std::string_view item_id);

struct ItemIcon {
    std::optional<std::string> icon_cache_path; // nothing when no icon could be made

    bool operator==(const ItemIcon&) const = default;
};

// Where the item's icon file is; nothing when no item has that id.
Result<std::optional<ItemIcon>> find_item_icon(Database& database, std::string_view item_id);

struct ItemPlace {
    std::string id;
    std::string exe_path;
    std::string folder_id;

    bool operator==(const ItemPlace&) const = default;
};

// Every item, excluded ones and every type included: what it opens and which folder holds it.
Result<std::vector<ItemPlace>> list_item_places(Database& database);

} // namespace quill::catalogue
