/*
 * Holds the column lists for item and folder queries and maps one row of each into its record. The
 * column positions used by read_item_row and read_folder_row must match the order in
 * kSelectItemColumns and kSelectFolderColumns. RowReader keeps the first failing read, so each
 * mapper checks for failure once, after all its reads.
 */
#include "core/catalogue/row_mapping.h"

#include <utility>

namespace quill::catalogue {

const std::string_view kSelectItemColumns
    = "SELECT id, name, exe_path, folder_id, icon_cache_path, tags, launch_count, last_launched, is_excluded, "
      "is_renamed, created_at, item_type FROM apps";

const std::string_view kSelectFolderColumns = "SELECT id, path, added_at, last_scanned FROM folders";

namespace {

// Reads a column into its field; once a read has failed the later columns are left unread.
class RowReader {
public:
    explicit RowReader(Statement& row)
        : row_(row)
    {
    }

    // read points to the Statement reader whose result type matches the field, such as
    // &Statement::read_optional_text for an optional string. A failed read leaves the field at its
    // default and records the error.
    template <typename T> void into(T& field, Result<T> (Statement::*read)(int), int column)
    {
        if (!status_)
            return;
        auto value = (row_.*read)(column);
        if (value)
            field = std::move(*value);
        else
            status_ = fail(value.error());
    }

    [[nodiscard]] const Status& status() const { return status_; }

private:
    Statement& row_;
    Status status_;
};

} // namespace

Result<AppRecord> read_item_row(Statement& row)
{
    AppRecord record;
    RowReader reader(row);
    reader.into(record.id, &Statement::read_text, 0);
    reader.into(record.name, &Statement::read_text, 1);
    reader.into(record.exe_path, &Statement::read_text, 2);
    reader.into(record.folder_id, &Statement::read_text, 3);
    reader.into(record.icon_cache_path, &Statement::read_optional_text, 4);
    // Column 5, tags, is skipped here because it is read leniently after the strict columns.
    reader.into(record.launch_count, &Statement::read_integer, 6);
    reader.into(record.last_launched, &Statement::read_optional_integer, 7);
    reader.into(record.is_excluded, &Statement::read_boolean, 8);
    reader.into(record.is_renamed, &Statement::read_boolean, 9);
    reader.into(record.created_at, &Statement::read_integer, 10);
    if (!reader.status())
        return fail(reader.status().error());
    // A NULL or non-text tags value, or one that is not valid UTF-8, leaves record.tags empty, the
    // same as malformed JSON does.
    if (auto tags = row.text_if_readable(5))
        record.tags = tags_from_text(*tags);
    record.item_type = row.text_if_readable(11).value_or("app");
    return record;
}

Result<Folder> read_folder_row(Statement& row)
{
    Folder folder;
    RowReader reader(row);
    reader.into(folder.id, &Statement::read_text, 0);
    reader.into(folder.path, &Statement::read_text, 1);
    reader.into(folder.added_at, &Statement::read_integer, 2);
    reader.into(folder.last_scanned, &Statement::read_optional_integer, 3);
    if (!reader.status())
        return fail(reader.status().error());
    return folder;
}

} // namespace quill::catalogue
