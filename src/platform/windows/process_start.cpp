/*
 * Starts processes without waiting for them: start_detached turns a WindowsStart into one
 * CreateProcessW call and closes the handles it gets back at once, and
 * start_batch_file_in_new_console builds the command interpreter's line for a batch file and hands
 * it to start_detached with a new console.
 */
#include "platform/windows/process_start.h"

#include <windows.h>

#include "core/launching/windows_command_line.h"
#include "core/text/path_text.h"
#include "platform/windows/program_folders.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

Result<std::uint32_t> start_detached(const launching::WindowsStart& start)
{
    // An empty application or working folder is passed as nullptr, so the program is taken from
    // the command line and the folder from this process.
    const std::wstring application = wide(start.application);
    const std::wstring working_folder = wide(start.working_folder);
    // CreateProcessW may write into the command line, so it takes a copy of its own.
    std::wstring command_line = wide(start.command_line);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), command_line.data(), nullptr, nullptr,
            FALSE, start.new_console ? CREATE_NEW_CONSOLE : 0, nullptr,
            working_folder.empty() ? nullptr : working_folder.c_str(), &startup, &process))
        return fail(last_error_text());
    // Closing the handles does not stop the child; only its process id is kept.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<std::uint32_t>(process.dwProcessId);
}

Status start_batch_file_in_new_console(const std::filesystem::path& batch_file)
{
    const std::string interpreter = launching::system_program_path(program_folders().system, "cmd.exe");
    const std::string quoted = launching::quote_windows_argument(path_text(batch_file), true);
    // For a path rendered as "C:\t\a&b.cmd", the text after /C becomes ""C:\t\a&b.cmd"", and /S
    // removes only the outer pair.
    auto started = start_detached(
        { interpreter, launching::quote_windows_argument(interpreter, true) + " /S /C \"" + quoted + "\"", {}, true });
    if (!started)
        return fail(started.error());
    return {};
}

} // namespace quill::windows_desktop
