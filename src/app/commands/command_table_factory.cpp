/*
 * Builds the command table the host uses by letting each area register its commands in turn, then
 * returns it by value, filled and ready to be read.
 */
#include "app/commands/register.h"

namespace quill {

CommandTable make_command_table()
{
    CommandTable table;
    register_listing_commands(table);
    register_folder_commands(table);
    register_icon_commands(table);
    register_settings_commands(table);
    register_launch_commands(table);
    register_command_item_commands(table);
    register_edit_commands(table);
    register_registration_commands(table);
    register_window_commands(table);
    register_session_commands(table);
    return table;
}

} // namespace quill
