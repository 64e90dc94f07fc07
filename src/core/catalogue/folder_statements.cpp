/*
 * Runs the SQL for each folders-table operation through the shared statement helpers, binding the
 * arguments in order. Lookups use read_folder_row to turn a row into a Folder.
 */
#include "core/catalogue/folder_statements.h"

#include <string>

#include "core/catalogue/row_mapping.h"
#include "core/catalogue/statement_runner.h"

namespace quill::catalogue {

Result<std::int64_t> insert_folder(Database& database, const Folder& folder)
{
    // OR IGNORE turns a constraint clash into zero changed rows instead of an error.
    return detail::run_write(database,
        "INSERT OR IGNORE INTO folders (id, path, added_at, last_scanned) VALUES (?1, ?2, ?3, ?4)", folder.id,
        folder.path, folder.added_at, folder.last_scanned);
}

Result<std::optional<Folder>> find_folder(Database& database, std::string_view folder_id)
{
    return detail::query_first(
        database, std::string(kSelectFolderColumns) + " WHERE id = ?1", read_folder_row, folder_id);
}

Result<std::optional<Folder>> find_folder_by_path(Database& database, std::string_view path)
{
    return detail::query_first(database, std::string(kSelectFolderColumns) + " WHERE path = ?1", read_folder_row, path);
}

Result<std::int64_t> count_included_items_of_folder(Database& database, std::string_view folder_id)
{
    // Excluded items are left out of the count.
    return detail::query_count(
        database, "SELECT COUNT(*) FROM apps WHERE folder_id = ?1 AND is_excluded = 0", folder_id);
}

Result<std::vector<Folder>> list_scanned_folders(Database& database)
{
    // The LIKE patterns drop ids that start with "settings-" or end with "-registered". The
    // remaining folders are ordered by added_at, newest first.
    return detail::query_all(database,
        std::string(kSelectFolderColumns)
            + " WHERE id NOT LIKE 'settings-%' AND id NOT LIKE '%-registered' AND id != 'drop-registered' "
              "ORDER BY added_at DESC",
        read_folder_row);
}

Result<std::int64_t> delete_folder(Database& database, std::string_view folder_id)
{
    return detail::run_write(database, "DELETE FROM folders WHERE id = ?1", folder_id);
}

Result<std::int64_t> mark_folder_scanned(Database& database, std::string_view folder_id, std::int64_t now)
{
    // Parameters go in SQL order: the time binds to ?1 and the id to ?2.
    return detail::run_write(database, "UPDATE folders SET last_scanned = ?1 WHERE id = ?2", now, folder_id);
}

} // namespace quill::catalogue
