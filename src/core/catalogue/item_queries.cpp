/*
 * Reads items from the apps table with fixed filters and orderings, and maps each row through
 * read_item_row or a small local reader. The launchable and searchable filters are shared by the
 * list and find functions, so a single item found by id passes exactly when its list would include
 * it. listed_before repeats the lists' ordering in C++, so one item read again can be placed into
 * a list already held.
 */
#include "core/catalogue/item_queries.h"

#include "core/catalogue/row_mapping.h"
#include "core/catalogue/statement_runner.h"

namespace quill::catalogue {

namespace {

// Joins the shared column selection and a WHERE/ORDER clause with one space between them.
std::string select_items(std::string_view filter_and_order)
{
    std::string sql(kSelectItemColumns);
    sql += ' ';
    sql += filter_and_order;
    return sql;
}

} // namespace

namespace {

// A missing item_type counts as an application here, as it does in the searchable filter and in
// the app-path and excluded-app queries.
constexpr std::string_view kLaunchable
    = "is_excluded = 0 AND (item_type = 'app' OR item_type = 'command' OR item_type IS NULL)";
// People register a file to open it by typing its name: a search looks at registered files and
// folders too.
constexpr std::string_view kSearchable = "is_excluded = 0 AND (item_type = 'app' OR item_type = 'command' OR "
                                         "item_type = 'file' OR item_type = 'folder' OR item_type IS NULL)";

} // namespace

// The ordering here must stay identical to list_searchable_items and to listed_before, key by key.
Result<std::vector<AppRecord>> list_launchable_items(Database& database)
{
    // The id settles ties, so that listed_before can place one re-read item exactly where this puts it.
    return detail::query_all(database,
        select_items(
            std::string("WHERE ") + std::string(kLaunchable) + " ORDER BY launch_count DESC, last_launched DESC, id"),
        read_item_row);
}

Result<std::vector<AppRecord>> list_searchable_items(Database& database)
{
    return detail::query_all(database,
        select_items(
            std::string("WHERE ") + std::string(kSearchable) + " ORDER BY launch_count DESC, last_launched DESC, id"),
        read_item_row);
}

// Compares the type text only. Files and folders, which only searching lists, answer false.
bool is_listed_without_query(const AppRecord& record)
{
    return record.item_type == "app" || record.item_type == "command";
}

// Mirrors the SQL ordering key by key. For example, counts 5 and 3 put the 5 first. With equal
// counts, times 200 and 100 put the 200 first. With both equal, id "a" comes before id "b".
bool listed_before(const AppRecord& first, const AppRecord& second)
{
    if (first.launch_count != second.launch_count)
        return first.launch_count > second.launch_count;
    // SQLite sorts a missing time below every time, so descending puts it last.
    if (first.last_launched != second.last_launched)
        return first.last_launched > second.last_launched;
    return first.id < second.id;
}

Result<std::optional<AppRecord>> find_launchable_item(Database& database, std::string_view item_id)
{
    // The id test is joined with AND to the same filter that list_launchable_items uses.
    return detail::query_first(
        database, select_items(std::string("WHERE id = ?1 AND ") + std::string(kLaunchable)), read_item_row, item_id);
}

Result<std::optional<AppRecord>> find_searchable_item(Database& database, std::string_view item_id)
{
    return detail::query_first(
        database, select_items(std::string("WHERE id = ?1 AND ") + std::string(kSearchable)), read_item_row, item_id);
}

Result<std::vector<AppRecord>> list_excluded_apps(Database& database)
{
    return detail::query_all(database,
        select_items("WHERE is_excluded = 1 AND (item_type = 'app' OR item_type IS NULL) ORDER BY name"),
        read_item_row);
}

Result<std::vector<AppRecord>> list_items_of_type(Database& database, std::string_view item_type)
{
    // Matches the type exactly, so a row with no stored type never matches here.
    return detail::query_all(
        database, select_items("WHERE item_type = ?1 AND is_excluded = 0 ORDER BY name"), read_item_row, item_type);
}

Result<std::vector<AppRecord>> list_excluded_items_of_type(Database& database, std::string_view item_type)
{
    return detail::query_all(
        database, select_items("WHERE item_type = ?1 AND is_excluded = 1 ORDER BY name"), read_item_row, item_type);
}

Result<std::int64_t> read_data_version(Database& database)
{
    return detail::query_count(database, "PRAGMA data_version");
}

Result<std::int64_t> count_items_with_path(Database& database, std::string_view exe_path)
{
    return detail::query_count(database, "SELECT COUNT(*) FROM apps WHERE exe_path = ?1", exe_path);
}

Result<std::vector<std::string>> list_app_paths(
    Database& database, std::optional<std::string_view> except_included_of_folder)
{
    auto read_path = [](Statement& row) { return row.read_text(0); };
    constexpr std::string_view apps = "SELECT exe_path FROM apps WHERE (item_type = 'app' OR item_type IS NULL)";
    if (!except_included_of_folder)
        return detail::query_all(database, apps, read_path);
    // Keeps every other folder's applications and this folder's excluded ones, and leaves out only
    // the rows that a rescan of the folder replaces.
    return detail::query_all(database, std::string(apps) + " AND NOT (folder_id = ?1 AND is_excluded = 0)", read_path,
        *except_included_of_folder);
}

Result<std::vector<AppRecord>> list_included_items_of_folder(Database& database, std::string_view folder_id)
{
    return detail::query_all(
        database, select_items("WHERE folder_id = ?1 AND is_excluded = 0"), read_item_row, folder_id);
}

Result<std::int64_t> count_excluded_items_with_path(Database& database, std::string_view exe_path)
{
    return detail::query_count(database, "SELECT COUNT(*) FROM apps WHERE exe_path = ?1 AND is_excluded = 1", exe_path);
}

Result<std::optional<std::string>> find_item_exe_path(Database& database, std::string_view item_id)
{
    return detail::query_first(
        database, "SELECT exe_path FROM apps WHERE id = ?1", [](Statement& row) { return row.read_text(0); }, item_id);
}

Result<std::optional<ItemTarget>> find_item_target(Database& database, std::string_view item_id)
{
    auto read_target = [](Statement& row) -> Result<ItemTarget> {
        auto exe_path = row.read_text(0);
        if (!exe_path)
            return fail(exe_path.error());
        // A missing or unreadable type falls back to "app". An unreadable path fails the row.
        return ItemTarget { std::move(*exe_path), row.text_if_readable(1).value_or("app") };
    };
    return detail::query_first(database, "SELECT exe_path, item_type FROM apps WHERE id = ?1", read_target, item_id);
}

Result<std::optional<ItemIcon>> find_item_icon(Database& database, std::string_view item_id)
{
    auto read_icon = [](Statement& row) -> Result<ItemIcon> {
        // An item whose icon path is NULL is found with an empty icon_cache_path. That keeps it
        // distinct from an unknown id, which returns nothing at all.
        auto path = row.read_optional_text(0);
        if (!path)
            return fail(path.error());
        return ItemIcon { std::move(*path) };
    };
    return detail::query_first(database, "SELECT icon_cache_path FROM apps WHERE id = ?1", read_icon, item_id);
}

Result<std::vector<ItemPlace>> list_item_places(Database& database)
{
    auto read_place = [](Statement& row) -> Result<ItemPlace> {
        auto id = row.read_text(0);
        if (!id)
            return fail(id.error());
        auto exe_path = row.read_text(1);
        if (!exe_path)
            return fail(exe_path.error());
        // An unreadable folder id becomes an empty string, while an unreadable id or path fails
        // the whole list.
        return ItemPlace { std::move(*id), std::move(*exe_path), row.text_if_readable(2).value_or("") };
    };
    return detail::query_all(database, "SELECT id, exe_path, folder_id FROM apps", read_place);
}

} // namespace quill::catalogue
