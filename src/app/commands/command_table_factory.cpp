#include "app/commands/register.h"

namespace quill {

CommandTable make_command_table()
{
    CommandTable table;
    register_listing_commands(table);
    register_folder_commands(table);
    register_icon_commands(table);
    register_settings_commands(table);
    register_window_commands(table);
    return table;
}

} // namespace quill
