#include "platform/windows/process_start.h"

#include <windows.h>

#include "core/launching/windows_command_line.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

Status start_process(const std::vector<std::string>& arguments, bool quote_last)
{
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::wstring command_line = wide(launching::windows_command_line(arguments, quote_last));
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return fail(last_error_text());
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {};
}

} // namespace quill::windows_desktop
