/*
 * Serves the item listings. Searches and lookups by id go through the snapshot of searchable
 * items, while listings by type and of excluded items run a fresh catalogue statement. Each path
 * gathers its records under the catalogue lock and releases it, and only then attaches icons under
 * the icon cache's lock.
 */
#include "core/listing/item_listings.h"

#include <string_view>
#include <unordered_set>
#include <utility>

#include "core/catalogue/statements.h"
#include "core/listing/icon_attachment.h"
#include "core/listing/searchable_items.h"
#include "core/other_names/other_names_file.h"

namespace quill::listing {

namespace {

Result<std::vector<AppRecord>> with_icons(CoreServices& context, std::vector<AppRecord> records)
{
    if (auto attached = attach_icons(context.state.icon_data_cache, records); !attached)
        return fail(attached.error());
    return records;
}

// Runs one listing statement under the catalogue lock, then attaches icons after releasing it.
template <typename Query> Result<std::vector<AppRecord>> list_with_icons(CoreServices& context, Query query)
{
    std::vector<AppRecord> records;
    {
        auto catalogue = context.state.db.lock_unpoisoned();
        if (!catalogue)
            return fail(catalogue.error());
        auto rows = query(**catalogue);
        if (!rows)
            return fail(rows.error());
        records = std::move(*rows);
    }
    return with_icons(context, std::move(records));
}

} // namespace

Result<std::vector<AppRecord>> get_apps(
    CoreServices& context, CatalogueSnapshot& snapshot, const std::optional<std::string>& query, std::uint32_t limit)
{
    // The other-names file in the data folder is read again with any full reload of the catalogue.
    auto items = snapshot.launchable_items(context.state.db, other_names::other_names_file(context.state.data_dir()));
    if (!items)
        return fail(items.error());
    // The clock is read once, so one listing uses a single time for every item.
    const auto now = context.platform.unix_seconds_now();
    return with_icons(context, list_for_query(**items, query, now, limit));
}

Result<std::vector<AppRecord>> get_apps_by_ids(
    CoreServices& context, CatalogueSnapshot& snapshot, std::span<const std::string> app_ids)
{
    auto items = snapshot.launchable_items(context.state.db, other_names::other_names_file(context.state.data_dir()));
    if (!items)
        return fail(items.error());
    // The set holds views into app_ids, which outlives it. Duplicate ids collapse, unknown ids are
    // simply absent, and results come in the snapshot's order, not the order asked for.
    const std::unordered_set<std::string_view> wanted(app_ids.begin(), app_ids.end());
    std::vector<AppRecord> found;
    for (std::size_t position = 0; position < (*items)->size(); ++position) {
        // Records that catalogue::is_listed_without_query rejects are left out even when their id
        // is asked for.
        if (const auto& record = (*items)->record(position);
            wanted.contains(record.id) && catalogue::is_listed_without_query(record))
            found.push_back(record);
    }
    return with_icons(context, std::move(found));
}

Result<std::vector<AppRecord>> get_items_by_type(CoreServices& context, std::string_view item_type)
{
    return list_with_icons(context,
        [item_type](catalogue::Database& database) { return catalogue::list_items_of_type(database, item_type); });
}

Result<std::vector<AppRecord>> get_excluded_items_by_type(CoreServices& context, std::string_view item_type)
{
    return list_with_icons(context, [item_type](catalogue::Database& database) {
        return catalogue::list_excluded_items_of_type(database, item_type);
    });
}

Result<std::vector<AppRecord>> get_excluded_apps(CoreServices& context)
{
    // The statement function itself serves as the query and takes the database directly.
    return list_with_icons(context, catalogue::list_excluded_apps);
}

} // namespace quill::listing
