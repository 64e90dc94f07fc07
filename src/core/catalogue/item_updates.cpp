/*
 * Writes items to the apps table. Each write that touches known ids goes through write_items,
 * which records the connection's change total from before the write and passes the ids to
 * note_item_write only after a successful write. Bulk exclusion splits long id lists into chunks
 * that SQLite accepts, and runs more than one chunk inside a single transaction. Folder-wide
 * deletes and inserts are not noted item by item, and neither are exclusions of more than 256 ids.
 */
#include "core/catalogue/item_updates.h"

#include <algorithm>

#include "core/catalogue/statement_runner.h"

namespace quill::catalogue {

namespace {

// SQLite builds before 3.32 refuse statements with more parameters than this.
constexpr std::size_t kMaxIdsPerStatement = 999;

// Flags are stored as 0 or 1, which is what the is_excluded = 0 and = 1 filters compare against.
std::int64_t as_flag(bool value)
{
    return value ? 1 : 0;
}

// Runs a write that touches only the listed items and, once it has committed, notes it on the
// connection so that cached copies of the items can follow it row by row.
Result<std::int64_t> write_items(Database& database, std::vector<std::string> item_ids, const auto& write)
{
    // The total is read before the write runs, so note_item_write gets a value from before this
    // write's changes.
    const auto changes_before = database.total_changes();
    auto written = write();
    if (written)
        database.note_item_write(changes_before, std::move(item_ids));
    return written;
}

} // namespace

Result<std::int64_t> insert_item(Database& database, const AppRecord& record)
{
    // Tags that cannot be written as JSON are stored as none rather than losing the whole item.
    std::string tags = tags_to_text(record.tags).value_or("[]");
    // OR IGNORE makes a row that clashes with a stored one answer 0 instead of failing.
    return detail::run_write(database,
        "INSERT OR IGNORE INTO apps (id, name, exe_path, folder_id, icon_cache_path, tags, launch_count, "
        "last_launched, is_excluded, is_renamed, created_at, item_type) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
        record.id, record.name, record.exe_path, record.folder_id, record.icon_cache_path, tags, record.launch_count,
        record.last_launched, as_flag(record.is_excluded), as_flag(record.is_renamed), record.created_at,
        record.item_type);
}

Result<std::int64_t> delete_included_items_of_folder(Database& database, std::string_view folder_id)
{
    // Deletes the whole folder's included rows in one statement without going through write_items,
    // so no ids are noted.
    return detail::run_write(database, "DELETE FROM apps WHERE folder_id = ?1 AND is_excluded = 0", folder_id);
}

Result<std::int64_t> delete_item(Database& database, std::string_view item_id)
{
    return write_items(database, { std::string(item_id) },
        [&] { return detail::run_write(database, "DELETE FROM apps WHERE id = ?1", item_id); });
}

Result<std::int64_t> rename_item(Database& database, std::string_view item_id, std::string_view new_name)
{
    return write_items(database, { std::string(item_id) }, [&] {
        return detail::run_write(
            database, "UPDATE apps SET name = ?1, is_renamed = 1 WHERE id = ?2", new_name, item_id);
    });
}

Result<std::int64_t> set_item_tags(Database& database, std::string_view item_id, const std::vector<std::string>& tags)
{
    auto text = tags_to_text(tags);
    if (!text)
        return fail(text.error());
    return write_items(database, { std::string(item_id) },
        [&] { return detail::run_write(database, "UPDATE apps SET tags = ?1 WHERE id = ?2", *text, item_id); });
}

Result<std::int64_t> set_item_excluded(Database& database, std::string_view item_id, bool excluded)
{
    return write_items(database, { std::string(item_id) }, [&] {
        return detail::run_write(
            database, "UPDATE apps SET is_excluded = ?1 WHERE id = ?2", as_flag(excluded), item_id);
    });
}

// Builds one numbered placeholder per id. For example, (true, 3) gives "UPDATE apps SET
// is_excluded = 1 WHERE id IN (?1, ?2, ?3)". A count of 0 would give "IN ()", so callers pass only
// non-empty chunks.
std::string set_items_excluded_sql(bool excluded, std::size_t id_count)
{
    std::string sql = "UPDATE apps SET is_excluded = ";
    sql += excluded ? '1' : '0';
    sql += " WHERE id IN (";
    for (std::size_t number = 1; number <= id_count; ++number) {
        if (number > 1)
            sql += ", ";
        sql += '?';
        sql += std::to_string(number);
    }
    sql += ')';
    return sql;
}

namespace {

Result<std::int64_t> set_chunk_excluded(Database& database, std::span<const std::string> chunk, bool excluded)
{
    auto statement = database.prepare(set_items_excluded_sql(excluded, chunk.size()));
    if (!statement)
        return fail(statement.error());
    for (std::size_t at = 0; at < chunk.size(); ++at) {
        // Placeholders are numbered from 1, so chunk[0] binds to ?1.
        if (auto bound = statement->bind_text(static_cast<int>(at + 1), chunk[at]); !bound)
            return fail(bound.error());
    }
    if (auto done = statement->run_to_end(); !done)
        return fail(done.error());
    // The number of rows changed by the statement that just ran.
    return database.changes();
}

Result<std::int64_t> set_listed_items_excluded(Database& database, std::span<const std::string> item_ids, bool excluded)
{
    // Up to 999 ids fit in one statement, which needs no transaction. An empty list answers 0
    // without touching the database.
    if (item_ids.size() <= kMaxIdsPerStatement)
        return item_ids.empty() ? 0 : set_chunk_excluded(database, item_ids, excluded);

    // Several statements: one transaction, so a failure half-way changes no row.
    if (auto begun = database.execute_batch("BEGIN"); !begun)
        return fail(begun.error());
    std::int64_t changed = 0;
    for (std::size_t start = 0; start < item_ids.size(); start += kMaxIdsPerStatement) {
        // For example, 2500 ids become chunks of 999, 999 and 502.
        auto chunk = item_ids.subspan(start, std::min(kMaxIdsPerStatement, item_ids.size() - start));
        auto done = set_chunk_excluded(database, chunk, excluded);
        if (!done) {
            (void)database.execute_batch("ROLLBACK");
            return fail(done.error());
        }
        changed += *done;
    }
    if (auto committed = database.execute_batch("COMMIT"); !committed) {
        (void)database.execute_batch("ROLLBACK");
        return fail(committed.error());
    }
    return changed;
}

// Beyond this many items, reading them one by one costs about as much as reading every item.
constexpr std::size_t kMostItemsFollowed = 256;

} // namespace

Result<std::int64_t> set_items_excluded(Database& database, std::span<const std::string> item_ids, bool excluded)
{
    // With more than 256 ids, the write runs without note_item_write.
    if (item_ids.size() > kMostItemsFollowed)
        return set_listed_items_excluded(database, item_ids, excluded);
    // The ids are copied because note_item_write takes ownership of its list.
    return write_items(database, std::vector<std::string>(item_ids.begin(), item_ids.end()),
        [&] { return set_listed_items_excluded(database, item_ids, excluded); });
}

Result<std::int64_t> record_item_launch(Database& database, std::string_view item_id, std::int64_t now)
{
    return write_items(database, { std::string(item_id) }, [&] {
        // The count is raised inside SQL rather than read and written back, so the statement is
        // the only step.
        return detail::run_write(database,
            "UPDATE apps SET launch_count = launch_count + 1, last_launched = ?1 WHERE id = ?2", now, item_id);
    });
}

Result<std::int64_t> update_command_exe_path(
    Database& database, std::string_view item_id, std::string_view encoded_command)
{
    return write_items(database, { std::string(item_id) }, [&] {
        // The type test makes the update change nothing, and answer 0, for an item that is not a
        // command.
        return detail::run_write(database, "UPDATE apps SET exe_path = ?1 WHERE id = ?2 AND item_type = 'command'",
            encoded_command, item_id);
    });
}

} // namespace quill::catalogue
