#include "app/commands/item_command.h"
#include "app/commands/register.h"
#include "core/command_items/command_items.h"

namespace quill {

namespace {

// The script and its two switches, as the editor sends them.
Result<command_items::CommandData> command_data_argument(const CommandArgs& args)
{
    auto cmd = args.string("cmd");
    if (!cmd)
        return fail(cmd.error());
    auto admin = args.boolean("admin");
    if (!admin)
        return fail(admin.error());
    auto keep_open = args.boolean("keepOpen");
    if (!keep_open)
        return fail(keep_open.error());
    return command_items::CommandData { std::move(*cmd), *admin, *keep_open };
}

} // namespace

void register_command_item_commands(CommandTable& table)
{
    table.add("register_command", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto name = args.string("name");
        if (!name)
            return fail(name.error());
        auto data = command_data_argument(args);
        if (!data)
            return fail(data.error());
        auto id = command_items::register_command(context, *name, *data);
        if (!id)
            return fail(id.error());
        return *id;
    });

    table.add("update_command", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = args.string("appId");
        if (!app_id)
            return fail(app_id.error());
        auto data = command_data_argument(args);
        if (!data)
            return fail(data.error());
        if (auto updated = command_items::update_command(context, *app_id, *data); !updated)
            return fail(updated.error());
        return nullptr;
    });

    table.add("get_command_data", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = args.string("appId");
        if (!app_id)
            return fail(app_id.error());
        auto data = command_items::get_command_data(context, *app_id);
        if (!data)
            return fail(data.error());
        return command_items::to_json(*data);
    });

    add_item_command(table, "launch_command", command_items::launch_command);
}

} // namespace quill
