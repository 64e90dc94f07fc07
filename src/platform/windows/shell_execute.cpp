#include "platform/windows/shell_execute.h"

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellapi.h>
// clang-format on

#include "platform/windows/com_apartment.h"
#include "platform/windows/system_error_text.h"

namespace quill::windows_desktop {

Status shell_open(const std::filesystem::path& file)
{
    // Handlers may be shell extensions that need COM on the calling thread.
    // A missing file is answered here: the shell would report it in a message box of its own.
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return fail(last_error_text());
    ComApartment apartment;
    const std::wstring path = file.wstring();
    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof info;
    // The shell's own interface stays on: a file that no program is associated with gets the
    // "Open with" chooser instead of an error.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = path.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info))
        return fail(last_error_text());
    return {};
}

Status shell_run_elevated(
    const std::filesystem::path& file, const std::wstring& parameters, const std::filesystem::path& working_folder)
{
    ComApartment apartment;
    const std::wstring path = file.wstring();
    const std::wstring folder = working_folder.wstring();
    auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"runas", path.c_str(),
        parameters.empty() ? nullptr : parameters.c_str(), folder.empty() ? nullptr : folder.c_str(), SW_SHOWNORMAL));
    if (result <= 32)
        return fail("ShellExecuteW failed (code " + std::to_string(result) + ")");
    return {};
}

} // namespace quill::windows_desktop
