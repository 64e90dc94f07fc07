#pragma once

#include <string>

#include "core/command_items/command_data.h"
#include "core/result.h"
#include "core/services.h"

// Catalogue items that run a small script the user wrote.
namespace quill::command_items {

// Stores a new command item and answers its id. Neither name nor script is checked: an empty
// script is stored and only refused when launched.
Result<std::string> register_command(CoreServices& context, const std::string& name, const CommandData& data);

// Replaces a command item's script and switches; other items and unknown ids are left alone.
Status update_command(CoreServices& context, const std::string& app_id, const CommandData& data);

Result<CommandData> get_command_data(CoreServices& context, const std::string& app_id);

// Counts the launch, writes the script's runnable lines to a new file in the temporary folder and
// runs it in a console window of its own; the script's outcome is not watched.
Status launch_command(CoreServices& context, const std::string& app_id);

} // namespace quill::command_items
