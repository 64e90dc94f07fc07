/*
 * Registers the commands that edit catalogue items (delete, rename, tags, exclusion) and those
 * that add files or items to the catalogue. Single-id commands go through add_item_command, which
 * answers null. The rest decode their own keys and call the editing or registered core functions,
 * passing any error on unchanged.
 */
#include "app/commands/item_command.h"
#include "app/commands/register.h"
#include "core/editing/item_edits.h"
#include "core/registered/registration.h"

namespace quill {

namespace {

// Makes a command that reads a list "appIds" and whose handler captures `excluded`, so one body
// serves both the bulk exclude and the bulk include command.
void add_bulk_exclusion_command(CommandTable& table, std::string name, bool excluded)
{
    table.add(std::move(name), { "appIds" }, [excluded](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_ids = TRY(args.strings("appIds"));
        TRY(editing::set_all_excluded(context, app_ids, excluded));
        return nullptr;
    });
}

} // namespace

void register_edit_commands(CommandTable& table)
{
    add_item_command(table, "delete_app", editing::delete_app);

    table.add("rename_app", { "appId", "newName" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = TRY(args.string("appId"));
        auto new_name = TRY(args.string("newName"));
        TRY(editing::rename_app(context, app_id, new_name));
        return nullptr;
    });

    table.add("set_tags", { "appId", "tags" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = TRY(args.string("appId"));
        auto tags = TRY(args.strings("tags"));
        TRY(editing::set_tags(context, app_id, tags));
        return nullptr;
    });

    // One setter serves both directions: the lambda fixes the flag, because add_item_command's
    // callback takes only a context and an id.
    add_item_command(table, "exclude_app",
        [](AppContext& context, const std::string& app_id) { return editing::set_excluded(context, app_id, true); });
    add_item_command(table, "include_app",
        [](AppContext& context, const std::string& app_id) { return editing::set_excluded(context, app_id, false); });
    add_bulk_exclusion_command(table, "bulk_exclude_apps", true);
    add_bulk_exclusion_command(table, "bulk_include_apps", false);
}

void register_registration_commands(CommandTable& table)
{
    table.add("register_files", { "paths" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        // args.paths decodes the list as filesystem paths rather than as plain strings.
        auto paths = TRY(args.paths("paths"));
        // Whatever register_files reports as added is returned as the JSON answer.
        auto added = TRY(registered::register_files(context, paths));
        return added;
    });

    table.add(
        "register_items", { "paths", "itemType" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto paths = TRY(args.paths("paths"));
            auto item_type = TRY(args.string("itemType"));
            auto added = TRY(registered::register_items(context, paths, item_type));
            return added;
        });
}

} // namespace quill
