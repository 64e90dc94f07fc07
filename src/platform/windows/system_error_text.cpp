/*
 * Turns a Win32 error code into UTF-8 text through FormatMessageW, letting the system allocate the
 * buffer; last_error_text applies it to the thread's last error.
 */
#include "platform/windows/system_error_text.h"

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

std::string system_error_text(std::uint32_t code)
{
    wchar_t* buffer = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr)
        return "error " + std::to_string(code);
    std::wstring text(buffer, length);
    LocalFree(buffer);
    // Trims the line break and spaces that system messages end with, so the code suffix follows
    // the sentence directly.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return narrow(text) + " (error " + std::to_string(code) + ")";
}

std::string last_error_text()
{
    return system_error_text(GetLastError());
}

} // namespace quill::windows_desktop
