/*
 * Decides whether an open SQLite file is this program's catalogue by reading its schema, and never
 * writes to it. read_objects lists the user-named schema objects, and foreign_object checks them
 * against a fixed description: three tables in creation order with their columns, and five indices
 * that must sit on apps. The first object that does not fit ends the check and becomes the text
 * that check_is_ours reports. A file with no objects passes. is_current_catalogue reads the same
 * schema but only counts objects and apps columns, to tell whether opening still has anything to
 * create or add.
 */
#include "core/catalogue/catalogue_ownership.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::catalogue {

namespace {

struct Column {
    std::string name;
    std::string type;

    bool operator==(const Column&) const = default;
};

// The tables in the order every version creates them; a table is only ever found with those
// before it. `columns` are the current ones; a file may lack the trailing `added_later` of them,
// which opening adds.
struct OwnTable {
    std::string_view name;
    std::vector<Column> columns;
    // How many of the trailing columns a file may lack. For apps this is 1, so a file with 11 or
    // 12 columns passes as long as they match the list from the start.
    std::size_t added_later = 0;
};

// Built once, on first use, and shared by every later call. Index 1 must stay apps, because
// is_current_catalogue reads its column count from there.
const std::array<OwnTable, 3>& own_tables()
{
    static const std::array<OwnTable, 3> tables { {
        { "folders", { { "id", "TEXT" }, { "path", "TEXT" }, { "added_at", "INTEGER" }, { "last_scanned", "INTEGER" } },
            0 },
        { "apps",
            { { "id", "TEXT" }, { "name", "TEXT" }, { "exe_path", "TEXT" }, { "folder_id", "TEXT" },
                { "icon_cache_path", "TEXT" }, { "tags", "TEXT" }, { "launch_count", "INTEGER" },
                { "last_launched", "INTEGER" }, { "is_excluded", "INTEGER" }, { "is_renamed", "INTEGER" },
                { "created_at", "INTEGER" }, { "item_type", "TEXT" } },
            1 },
        { "settings", { { "key", "TEXT" }, { "value", "TEXT" } }, 0 },
    } };
    return tables;
}

// Each of these names passes only as an index on the apps table. A table or view with one of these
// names counts as foreign.
constexpr std::array<std::string_view, 5> kOwnIndices = { "idx_apps_launch_count", "idx_apps_last_launched",
    "idx_apps_folder_id", "idx_apps_exe_path", "idx_apps_item_type" };

struct SchemaObject {
    std::string type;
    std::string name;
    std::string table;
};

// The user-named objects in the file (SQLite's own, "sqlite_…", left out).
Result<std::vector<SchemaObject>> read_objects(Database& database)
{
    // SQLite gives its internal objects (sqlite_sequence, autoindexes, statistics tables) names
    // that begin with "sqlite_", so this filter leaves them out.
    auto query
        = database.prepare("SELECT type, name, tbl_name FROM sqlite_master WHERE substr(name, 1, 7) != 'sqlite_'");
    if (!query)
        return fail(query.error());
    std::vector<SchemaObject> objects;
    for (;;) {
        auto has_row = query->step();
        if (!has_row)
            return fail(has_row.error());
        if (!*has_row)
            return objects;
        auto type = query->read_text(0);
        auto name = query->read_text(1);
        auto table = query->read_text(2);
        // The error reported is the first failed read in column order.
        if (!type || !name || !table)
            return fail(!type ? type.error() : !name ? name.error() : table.error());
        objects.push_back({ std::move(*type), std::move(*name), std::move(*table) });
    }
}

Result<std::vector<Column>> read_columns(Database& database, std::string_view table)
{
    // Types are upper-cased so that a column declared as "text" matches the "TEXT" in own_tables.
    // Ordering by cid keeps the declared column order, which columns_match relies on.
    auto query = database.prepare("SELECT name, upper(type) FROM pragma_table_info(?1) ORDER BY cid");
    if (!query)
        return fail(query.error());
    if (auto bound = query->bind_text(1, table); !bound)
        return fail(bound.error());
    std::vector<Column> columns;
    for (;;) {
        auto has_row = query->step();
        if (!has_row)
            return fail(has_row.error());
        if (!*has_row)
            return columns;
        auto name = query->read_text(0);
        auto type = query->read_text(1);
        if (!name || !type)
            return fail(!name ? name.error() : type.error());
        columns.push_back({ std::move(*name), std::move(*type) });
    }
}

bool columns_match(const OwnTable& own, const std::vector<Column>& found)
{
    // Rejects files with more columns than the current list, or with fewer than the list minus
    // added_later. For apps (12 columns, 1 added later), 10 columns fail and 11 or 12 go on to the
    // comparison.
    if (found.size() > own.columns.size() || found.size() < own.columns.size() - own.added_later)
        return false;
    // Compares only as many columns as were found, against the start of the current list, so a
    // file that lacks trailing columns still matches. Names must match exactly, including case.
    return std::equal(found.begin(), found.end(), own.columns.begin());
}

// Produces the text shown for a table whose columns differ. For example, "apps" with columns id
// and name gives "apps(id, name)".
std::string describe(std::string_view table, const std::vector<Column>& columns)
{
    std::string text(table);
    text += '(';
    for (std::size_t at = 0; at < columns.size(); ++at) {
        if (at > 0)
            text += ", ";
        text += columns[at].name;
    }
    return text + ')';
}

bool holds_table(const std::vector<SchemaObject>& objects, std::string_view name)
{
    return std::ranges::any_of(
        objects, [&](const auto& object) { return object.type == "table" && object.name == name; });
}

// What makes the file someone else's, or nothing when it may be ours.
Result<std::optional<std::string>> foreign_object(Database& database, const std::vector<SchemaObject>& objects)
{
    const auto& tables = own_tables();
    for (const auto& object : objects) {
        // Looks the object up by name among the three own tables. Anything that is not found there
        // must be an own index, or the file is foreign.
        auto own = std::ranges::find(tables, object.name, &OwnTable::name);
        if (own != tables.end()) {
            // Covers a view, index or trigger that takes an own table's name.
            if (object.type != "table")
                return object.name;
            auto columns = read_columns(database, object.name);
            if (!columns)
                return fail(columns.error());
            if (!columns_match(*own, *columns))
                return describe(object.name, *columns);
            // Every table created before this one must also be present. For example, a settings
            // table with no apps table reports "settings without apps".
            for (auto before = tables.begin(); before != own; ++before) {
                if (!holds_table(objects, before->name))
                    return object.name + " without " + std::string(before->name);
            }
            continue;
        }
        if (std::ranges::find(kOwnIndices, object.name) != kOwnIndices.end()) {
            if (object.type != "index" || object.table != "apps")
                return object.name;
            continue;
        }
        // Any other name, whatever its type, makes the file foreign.
        return object.name;
    }
    return std::nullopt;
}

} // namespace

// Reads the schema objects and checks them. A failed read is passed on as that failure, and a
// foreign object becomes a message naming the file and the object.
Status check_is_ours(Database& database, const std::filesystem::path& file)
{
    auto objects = read_objects(database);
    if (!objects)
        return fail(objects.error());
    auto foreign = foreign_object(database, *objects);
    if (!foreign)
        return fail(foreign.error());
    if (*foreign)
        return fail(file.filename().string() + " is not this program's catalogue (it holds `" + **foreign
            + "`); it was left as it is");
    return {};
}

// Expects exactly 3 tables and 5 indices (8 objects) and 12 apps columns. It checks counts only,
// not names or types.
Result<bool> is_current_catalogue(Database& database)
{
    auto objects = read_objects(database);
    if (!objects)
        return fail(objects.error());
    if (objects->size() != own_tables().size() + kOwnIndices.size())
        return false;
    auto columns = read_columns(database, "apps");
    if (!columns)
        return fail(columns.error());
    // The full apps column count means no added_later column is missing.
    return columns->size() == own_tables()[1].columns.size();
}

} // namespace quill::catalogue
