#include <filesystem>
#include <string>
#include <string_view>

#include "app/app_context.h"
#include "app/commands/register.h"
#include "core/text/path_text.h"

namespace quill {

namespace {

// The program's --toggle as a desktop's shortcut settings take it (a command line split the way a
// shell splits words): a path with anything but plain characters goes in single quotes.
std::string toggle_command_for(const std::filesystem::path& program)
{
    std::string path = replace_invalid_utf8(program.string());
    bool plain = !path.empty();
    for (char c : path) {
        bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
        plain = plain && safe;
    }
    if (plain)
        return path + " --toggle";
    std::string quoted = "'";
    for (char c : path) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "' --toggle";
}

std::string_view desktop_kind_name(DesktopKind kind)
{
    switch (kind) {
    case DesktopKind::Windows:
        return "windows";
    case DesktopKind::X11:
        return "x11";
    case DesktopKind::Wayland:
        return "wayland";
    }
    return "windows";
}

} // namespace

void register_session_commands(CommandTable& table)
{
    // Which desktop the page runs on: "windows", "x11" or "wayland" (where a double tap cannot be
    // seen), for the texts that name that desktop's things and for the trigger settings, with the
    // command a desktop shortcut should run to toggle the launcher.
    table.add("get_session", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto program = context.platform.executable_path();
        return Json { { "kind", desktop_kind_name(context.platform.desktop_kind()) },
            { "toggle_command", toggle_command_for(program.value_or("quillmere")) } };
    });
}

} // namespace quill
