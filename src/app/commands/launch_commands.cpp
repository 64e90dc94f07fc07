/*
 * Registers the commands that start items: three single-id commands go through add_item_command,
 * and open_folder_with reads a folder path and a program text.
 */
#include "core/launching/launch_commands.h"

#include "app/commands/item_command.h"
#include "app/commands/register.h"

namespace quill {

void register_launch_commands(CommandTable& table)
{
    // This one is wrapped in a lambda while the other two are passed directly; either form must be
    // callable as Status(AppContext&, const std::string&).
    add_item_command(table, "launch_app",
        [](AppContext& context, const std::string& app_id) { return launching::launch_app(context, app_id); });
    add_item_command(table, "launch_app_as_admin", launching::launch_app_as_admin);
    add_item_command(table, "open_item", launching::open_item);

    table.add("open_folder_with", { "folderPath", "program" },
        [](AppContext& context, const CommandArgs& args) -> Result<Json> {
            auto folder_path = TRY(args.path("folderPath"));
            auto program = TRY(args.string("program"));
            TRY(launching::open_folder_with(context, folder_path, program));
            return nullptr;
        });
}

} // namespace quill
