#include "platform/windows/user_data_folder.h"

// clang-format off
#include <windows.h> // first: the known folders' header uses its types
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

namespace quill::windows_desktop {

std::optional<std::filesystem::path> per_user_folder()
{
    PWSTR local = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local))) {
        CoTaskMemFree(local);
        return std::nullopt;
    }
    std::filesystem::path folder = std::filesystem::path(local) / L"Quillmere";
    CoTaskMemFree(local);
    return folder;
}

} // namespace quill::windows_desktop
