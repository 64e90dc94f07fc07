/*
 * Works out how Windows should start a program asked to open a folder: the application path, the
 * full command line, the working folder and whether a new console is needed. The names explorer,
 * cmd and wt get fixed paths built from WindowsProgramFolders. wt falls back to a command prompt
 * when the terminal is not installed or its alias folder is empty. Any other name gets an empty
 * application and a command line with the name first and the folder quoted last.
 */
#include "core/launching/windows_system_programs.h"

#include <array>

#include "core/launching/windows_command_line.h"

namespace quill::launching {

namespace {

// Windows matches program names without regard to the case of ASCII letters.
bool names(std::string_view program, std::string_view name)
{
    // Only the program's ASCII capitals are folded, so `name` must already be lower-case. For
    // example, "CMD" matches "cmd".
    if (program.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = program[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

// The program's own path comes first on its command line, quoted like any path.
WindowsStart start_of(std::string application, std::string_view arguments = {})
{
    std::string line = quote_windows_argument(application, true);
    if (!arguments.empty())
        line += ' ' + std::string(arguments);
    // `application` is moved only after the line has been built from it.
    return { std::move(application), std::move(line) };
}

WindowsStart command_prompt_in(const std::string& folder, const WindowsProgramFolders& folders)
{
    auto start = start_of(system_program_path(folders.system, "cmd.exe"));
    start.working_folder = folder;
    // The command prompt gets its own console and starts in the folder, with no arguments.
    start.new_console = true;
    return start;
}

std::string with_escaped_semicolons(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Each semicolon gets a backslash, so C:\a;b becomes C:\a\;b, because wt treats an
        // unescaped semicolon as a break between its commands.
        if (c == ';')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

std::string system_program_path(std::string_view folder, std::string_view file_name)
{
    std::string path(folder);
    // A separator is added only when one is missing. An empty folder yields the bare file name,
    // and ("C:\Windows", "explorer.exe") yields C:\Windows\explorer.exe.
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    path += file_name;
    return path;
}

WindowsStart folder_opener_start(
    std::string_view program, const std::string& folder, const WindowsProgramFolders& folders)
{
    if (names(program, "explorer"))
        return start_of(system_program_path(folders.windows, "explorer.exe"), quote_windows_argument(folder, true));
    if (names(program, "cmd"))
        return command_prompt_in(folder, folders);
    if (names(program, "wt")) {
        if (!folders.terminal_installed || folders.app_aliases.empty())
            return command_prompt_in(folder, folders);
        auto start = start_of(system_program_path(folders.app_aliases, "wt.exe"),
            "-d " + quote_windows_argument(with_escaped_semicolons(folder), true));
        // The working folder is set as well as the -d argument.
        start.working_folder = folder;
        return start;
    }
    const std::array arguments { std::string(program), folder };
    // The program name is quoted only if it contains spaces or tabs, while the folder is always
    // quoted.
    return { {}, windows_command_line(arguments, true) };
}

} // namespace quill::launching
