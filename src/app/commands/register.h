#pragma once

#include "app/command_table.h"

namespace quill {

// Each area adds its commands; `make_command_table` calls them in the page's registration order.
void register_listing_commands(CommandTable& table);
void register_folder_commands(CommandTable& table);
void register_icon_commands(CommandTable& table);
void register_settings_commands(CommandTable& table);
void register_launch_commands(CommandTable& table);
void register_command_item_commands(CommandTable& table);
void register_edit_commands(CommandTable& table);
void register_registration_commands(CommandTable& table);
void register_window_commands(CommandTable& table);
void register_session_commands(CommandTable& table);

CommandTable make_command_table();

} // namespace quill
