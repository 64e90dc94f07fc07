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

} // namespace

void register_session_commands(CommandTable& table)
{
    // What kind of session the page runs in, for the trigger settings: "windows", "x11" or
    // "wayland" (where a double tap cannot be seen), and the command a desktop shortcut should run
    // to toggle the launcher.
    table.add("get_session", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        std::string kind = context.platform.command_script_kind() == ScriptKind::Batch ? "windows"
            : context.platform.compositor_owns_keyboard()                              ? "wayland"
                                                                                       : "x11";
        auto program = context.platform.executable_path();
        return Json { { "kind", kind }, { "toggle_command", toggle_command_for(program.value_or("quillmere")) } };
    });
}

} // namespace quill
