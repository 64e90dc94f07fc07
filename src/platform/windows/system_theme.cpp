/*
 * Runs the registry query for the light-theme value and reads dark from its output, or from
 * getting no output at all.
 */
#include "platform/windows/system_theme.h"

#include "core/theme/reg_query_theme.h"
#include "platform/windows/command_output.h"
#include "platform/windows/program_folders.h"

namespace quill::windows_desktop {

bool system_prefers_dark()
{
    auto output = command_output(theme::light_theme_query_command(program_folders().system));
    return !output || theme::reg_query_says_dark(*output);
}

} // namespace quill::windows_desktop
