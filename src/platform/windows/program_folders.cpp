#include "platform/windows/program_folders.h"

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shlobj.h>
// clang-format on

#include <filesystem>

#include "core/text/path_text.h"

namespace quill::windows_desktop {

namespace {

std::string folder_from(UINT(WINAPI* query)(LPWSTR, UINT))
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const UINT length = query(buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return {};
    return path_text(std::filesystem::path(std::wstring(buffer, length)));
}

std::filesystem::path local_app_data()
{
    PWSTR path = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

} // namespace

launching::WindowsProgramFolders program_folders()
{
    launching::WindowsProgramFolders folders;
    folders.system = folder_from(GetSystemDirectoryW);
    folders.windows = folder_from(GetWindowsDirectoryW);
    if (auto local = local_app_data(); !local.empty()) {
        const auto aliases = local / L"Microsoft" / L"WindowsApps";
        folders.app_aliases = path_text(aliases);
        // An app execution alias is a reparse point that only its own start follows: its
        // attributes are read without following it.
        folders.terminal_installed = GetFileAttributesW((aliases / L"wt.exe").c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    return folders;
}

} // namespace quill::windows_desktop
