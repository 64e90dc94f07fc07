/*
 * Applies the user's edits to catalogue items: each public function hands one catalogue statement
 * to write_catalogue. The helper takes the database lock and turns a poisoned lock or a failing
 * write into a failed Status. It drops the write's own result, so callers learn only success or
 * the error text.
 */
#include "core/editing/item_edits.h"

#include "core/catalogue/statements.h"

namespace quill::editing {

namespace {

// Runs one write under the catalogue lock; the number of rows it touched does not matter here.
Status write_catalogue(CoreServices& context, const auto& write)
{
    // The lock is held for the whole write and released when catalogue goes out of scope on
    // return.
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    // Only a failure of the write matters; the value it answers on success is discarded.
    if (auto written = write(**catalogue); !written)
        return fail(written.error());
    return {};
}

} // namespace

Status delete_app(CoreServices& context, const std::string& app_id)
{
    return write_catalogue(context, [&](catalogue::Database& db) { return catalogue::delete_item(db, app_id); });
}

Status rename_app(CoreServices& context, const std::string& app_id, const std::string& new_name)
{
    return write_catalogue(
        context, [&](catalogue::Database& db) { return catalogue::rename_item(db, app_id, new_name); });
}

Status set_tags(CoreServices& context, const std::string& app_id, const std::vector<std::string>& tags)
{
    return write_catalogue(
        context, [&](catalogue::Database& db) { return catalogue::set_item_tags(db, app_id, tags); });
}

Status set_excluded(CoreServices& context, const std::string& app_id, bool excluded)
{
    return write_catalogue(
        context, [&](catalogue::Database& db) { return catalogue::set_item_excluded(db, app_id, excluded); });
}

Status set_all_excluded(CoreServices& context, const std::vector<std::string>& app_ids, bool excluded)
{
    // Every id goes to a single statement under a single hold of the lock.
    return write_catalogue(
        context, [&](catalogue::Database& db) { return catalogue::set_items_excluded(db, app_ids, excluded); });
}

} // namespace quill::editing
