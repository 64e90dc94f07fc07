#include "core/launching/launch_commands.h"

#include "app/commands/item_command.h"
#include "app/commands/register.h"

namespace quill {

void register_launch_commands(CommandTable& table)
{
    add_item_command(table, "launch_app",
        [](AppContext& context, const std::string& app_id) { return launching::launch_app(context, app_id); });
    add_item_command(table, "launch_app_as_admin", launching::launch_app_as_admin);
    add_item_command(table, "open_item", launching::open_item);

    table.add("open_folder_with", [](AppContext& context, const CommandArgs& args) -> Result<Json> {
        auto folder_path = args.path("folderPath");
        if (!folder_path)
            return fail(folder_path.error());
        auto program = args.string("program");
        if (!program)
            return fail(program.error());
        if (auto opened = launching::open_folder_with(context, *folder_path, *program); !opened)
            return fail(opened.error());
        return nullptr;
    });
}

} // namespace quill
