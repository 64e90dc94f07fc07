/*
 * Runs a child process with its standard output sent into an anonymous pipe, reads the pipe to its
 * end and only then waits for the child to exit. Standard error and standard input are this
 * process's own. Only creating the pipe or the process can fail the call, and the child's exit
 * code is never looked at.
 */
#include "platform/windows/command_output.h"

#include <windows.h>

#include "core/launching/windows_command_line.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

Result<std::string> command_output(const std::vector<std::string>& arguments)
{
    SECURITY_ATTRIBUTES inheritable { sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE };
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0))
        return fail(last_error_text());
    // Only the child's end is inherited.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const std::wstring application = arguments.empty() ? std::wstring() : wide(arguments.front());
    std::wstring command_line = wide(launching::windows_command_line(arguments));
    PROCESS_INFORMATION process {};
    // Handle inheritance is on so that the child receives the pipe's write end as its standard
    // output.
    const BOOL created = CreateProcessW(
        application.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The error text is taken before CloseHandle, which could change the thread's last error.
    const std::string failure = created ? std::string() : last_error_text();
    // The parent's copy of the write end must go, or the read below never sees the end.
    CloseHandle(write_end);
    if (!created) {
        CloseHandle(read_end);
        return fail(failure);
    }
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    // Reading stops when ReadFile fails or reads nothing, which happens once every write end is
    // closed; reading before waiting keeps a child that fills the pipe from blocking forever.
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    CloseHandle(read_end);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return output;
}

} // namespace quill::windows_desktop
