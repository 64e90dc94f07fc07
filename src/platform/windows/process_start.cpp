#include "platform/windows/process_start.h"

#include <windows.h>

#include "core/launching/windows_command_line.h"
#include "core/text/path_text.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

namespace {

// CreateProcessW may write into the command line, so it takes a copy of its own.
Status start_command_line(std::wstring command_line, DWORD flags)
{
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(
            nullptr, command_line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &process))
        return fail(last_error_text());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

} // namespace

Status start_process(const std::vector<std::string>& arguments, bool quote_last)
{
    return start_command_line(wide(launching::windows_command_line(arguments, quote_last)), 0);
}

Status start_batch_file_in_new_console(const std::filesystem::path& batch_file)
{
    const std::string quoted = launching::quote_windows_argument(path_text(batch_file), true);
    return start_command_line(wide("cmd /S /C \"" + quoted + "\""), CREATE_NEW_CONSOLE);
}

} // namespace quill::windows_desktop
