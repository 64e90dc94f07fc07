/*
 * Registers the read-only commands that list catalogue items and turns each list of AppRecord into
 * a JSON array. get_apps and get_apps_by_ids share one CatalogueSnapshot made here; it lives as
 * long as the handlers that capture it. The listings by type and the excluded listings read
 * without it.
 */
#include <memory>

#include "app/commands/register.h"
#include "core/listing/item_listings.h"

namespace quill {

namespace {

// Takes the core's result whole, so each handler can return it in one line. An error passes
// through unchanged, and an empty list gives an empty array.
Result<Json> as_json_array(Result<std::vector<AppRecord>> records)
{
    if (!records)
        return fail(records.error());
    Json array = Json::array();
    for (const auto& record : *records)
        array.push_back(to_json(record));
    return array;
}

} // namespace

void register_listing_commands(CommandTable& table)
{
    // Each host builds its table once, beside its one catalogue connection; the snapshot also knows
    // which connection it was read from, so sharing a table would cost speed, never correctness.
    auto snapshot = std::make_shared<listing::CatalogueSnapshot>();

    // "query" may be absent, in which case optional_string yields no value, while "limit" must be
    // present and is read with args.u32.
    table.add("get_apps", { { "query", KeyNeed::Optional }, "limit" },
        [snapshot](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto query = TRY(args.optional_string("query"));
            auto limit = TRY(args.u32("limit"));
            return as_json_array(listing::get_apps(context, *snapshot, query, limit));
        });

    table.add(
        "get_apps_by_ids", { "appIds" }, [snapshot](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto app_ids = TRY(args.strings("appIds"));
            return as_json_array(listing::get_apps_by_ids(context, *snapshot, app_ids));
        });

    table.add("get_items_by_type", { "itemType" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto item_type = TRY(args.string("itemType"));
        return as_json_array(listing::get_items_by_type(context, item_type));
    });

    table.add(
        "get_excluded_items_by_type", { "itemType" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto item_type = TRY(args.string("itemType"));
            return as_json_array(listing::get_excluded_items_by_type(context, item_type));
        });

    table.add("get_excluded_apps", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        return as_json_array(listing::get_excluded_apps(context));
    });
}

} // namespace quill
