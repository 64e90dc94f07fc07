// Starting at logon through the current user's Run key.

#include <windows.h>

#include "core/launching/windows_command_line.h"
#include "core/text/path_text.h"
#include "platform/windows/autostart_value.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

using namespace windows_desktop;

Status WindowsPlatform::set_autostart(bool enabled)
{
    HKEY run = nullptr;
    // Creates the Run key if it is missing; KEY_SET_VALUE is enough both to write the value and to
    // delete it.
    LSTATUS opened
        = RegCreateKeyExW(HKEY_CURRENT_USER, autostart_key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &run, nullptr);
    if (opened != ERROR_SUCCESS)
        return fail(system_error_text(static_cast<std::uint32_t>(opened)));
    LSTATUS written = ERROR_SUCCESS;
    if (enabled) {
        // The key is closed on every path out, this early return included.
        if (logon_program_.empty()) {
            RegCloseKey(run);
            return fail("the program's own path is unknown");
        }
        // The value is a command line: the program path quoted, as the shell reads it at logon.
        const std::wstring command = wide(launching::quote_windows_argument(path_text(logon_program_), true));
        // The size is in bytes and counts the terminating null: a 30-character command gives 62.
        written = RegSetValueExW(run, autostart_value_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
            static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        written = RegDeleteValueW(run, autostart_value_name);
        // A value that is already absent counts as removed, so turning autostart off twice
        // succeeds.
        if (written == ERROR_FILE_NOT_FOUND)
            written = ERROR_SUCCESS;
    }
    RegCloseKey(run);
    // Errors from writing or deleting are reported only after the key has been closed.
    if (written != ERROR_SUCCESS)
        return fail(system_error_text(static_cast<std::uint32_t>(written)));
    return {};
}

} // namespace quill
