#include "app/commands/item_command.h"
#include "app/commands/register.h"
#include "core/editing/item_edits.h"
#include "core/registered/registration.h"

namespace quill {

namespace {

void add_bulk_exclusion_command(CommandTable& table, std::string name, bool excluded)
{
    table.add(std::move(name), [excluded](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_ids = args.strings("appIds");
        if (!app_ids)
            return fail(app_ids.error());
        if (auto done = editing::set_all_excluded(context, *app_ids, excluded); !done)
            return fail(done.error());
        return nullptr;
    });
}

} // namespace

void register_edit_commands(CommandTable& table)
{
    add_item_command(table, "delete_app", editing::delete_app);

    table.add("rename_app", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = args.string("appId");
        if (!app_id)
            return fail(app_id.error());
        auto new_name = args.string("newName");
        if (!new_name)
            return fail(new_name.error());
        if (auto done = editing::rename_app(context, *app_id, *new_name); !done)
            return fail(done.error());
        return nullptr;
    });

    table.add("set_tags", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = args.string("appId");
        if (!app_id)
            return fail(app_id.error());
        auto tags = args.strings("tags");
        if (!tags)
            return fail(tags.error());
        if (auto done = editing::set_tags(context, *app_id, *tags); !done)
            return fail(done.error());
        return nullptr;
    });

    add_item_command(table, "exclude_app",
        [](AppContext& context, const std::string& app_id) { return editing::set_excluded(context, app_id, true); });
    add_item_command(table, "include_app",
        [](AppContext& context, const std::string& app_id) { return editing::set_excluded(context, app_id, false); });
    add_bulk_exclusion_command(table, "bulk_exclude_apps", true);
    add_bulk_exclusion_command(table, "bulk_include_apps", false);
}

void register_registration_commands(CommandTable& table)
{
    table.add("register_files", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto paths = args.paths("paths");
        if (!paths)
            return fail(paths.error());
        auto added = registered::register_files(context, *paths);
        if (!added)
            return fail(added.error());
        return *added;
    });

    table.add("register_items", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto paths = args.paths("paths");
        if (!paths)
            return fail(paths.error());
        auto item_type = args.string("itemType");
        if (!item_type)
            return fail(item_type.error());
        auto added = registered::register_items(context, *paths, *item_type);
        if (!added)
            return fail(added.error());
        return *added;
    });
}

} // namespace quill
