#include "core/theme/reg_query_theme.h"

#include "core/launching/windows_system_programs.h"

namespace quill::theme {

std::vector<std::string> light_theme_query_command(std::string_view system_folder)
{
    return { launching::system_program_path(system_folder, "reg.exe"), "query",
        R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)", "/v", "AppsUseLightTheme" };
}

bool reg_query_says_dark(std::string_view output)
{
    // The tool prints a DWORD as "0x" and lower-case hex digits; the value is 0 or 1. Invalid
    // UTF-8 in the output cannot hide or forge this ASCII text, so the bytes are searched as they are.
    return output.find("0x1") == std::string_view::npos;
}

} // namespace quill::theme
