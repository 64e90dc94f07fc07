/*
 * Registers the commands that create, change, read and launch user-defined command items. Each
 * handler pulls its arguments out of CommandArgs with TRY, so the first missing or mistyped key
 * ends the call with that error. The command_items core functions do the work. One shared helper
 * decodes the script and its switches, so both writing commands read those keys the same way.
 */
#include "app/commands/item_command.h"
#include "app/commands/register.h"
#include "core/command_items/command_items.h"

namespace quill {

namespace {

// The script and its two switches, as the editor sends them (the keys both commands declare).
Result<command_items::CommandData> command_data_argument(const CommandArgs& args)
{
    auto cmd = TRY(args.string("cmd"));
    auto admin = TRY(args.boolean("admin"));
    auto keep_open = TRY(args.boolean("keepOpen"));
    return command_items::CommandData { std::move(cmd), admin, keep_open };
}

} // namespace

void register_command_item_commands(CommandTable& table)
{
    table.add("register_command", { "name", "cmd", "admin", "keepOpen" },
        [](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto name = TRY(args.string("name"));
            auto data = TRY(command_data_argument(args));
            // The id the core returns becomes the command's JSON answer.
            auto id = TRY(command_items::register_command(context, name, data));
            return id;
        });

    table.add("update_command", { "appId", "cmd", "admin", "keepOpen" },
        [](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto app_id = TRY(args.string("appId"));
            auto data = TRY(command_data_argument(args));
            TRY(command_items::update_command(context, app_id, data));
            // Null tells the page the update succeeded with nothing to report.
            return nullptr;
        });

    table.add("get_command_data", { "appId" }, [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto app_id = TRY(args.string("appId"));
        auto data = TRY(command_items::get_command_data(context, app_id));
        return command_items::to_json(data);
    });

    add_item_command(table, "launch_command", command_items::launch_command);
}

} // namespace quill
