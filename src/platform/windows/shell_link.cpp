/*
 * Reads a ".lnk" file in three steps: it creates the shell's link object, loads the file through
 * the object's IPersistFile view, and then asks the object for each field. A COM apartment is held
 * for the whole read. Nothing is returned only when the object cannot be created, the file cannot
 * be loaded, or the target path cannot be read. When any other query fails, its field keeps its
 * default.
 */
#include "platform/windows/shell_link.h"

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>
// clang-format on

#include <string_view>

#include "platform/windows/com_apartment.h"

namespace quill::windows_desktop {

using Microsoft::WRL::ComPtr;

namespace {

// Cuts a filled fixed-size buffer at its first NUL. With no NUL, find gives npos and substr keeps
// the whole buffer.
std::wstring text_before_nul(const std::wstring& buffer)
{
    return std::wstring(std::wstring_view(buffer).substr(0, buffer.find(L'\0')));
}

} // namespace

std::optional<ShellLink> read_shell_link(const std::filesystem::path& link_file)
{
    ComApartment apartment;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))))
        return std::nullopt;
    ComPtr<IPersistFile> file;
    if (FAILED(link.As(&file)) || FAILED(file->Load(link_file.wstring().c_str(), STGM_READ)))
        return std::nullopt;
    ShellLink contents;
    // One unit longer than the MAX_PATH passed as its size, so the last unit stays NUL and
    // text_before_nul always finds an end.
    std::wstring buffer(MAX_PATH + 1, L'\0');
    if (FAILED(link->GetPath(buffer.data(), MAX_PATH, nullptr, 0)))
        return std::nullopt;
    contents.target = text_before_nul(buffer);
    buffer.assign(MAX_PATH + 1, L'\0');
    if (SUCCEEDED(link->GetWorkingDirectory(buffer.data(), MAX_PATH)))
        contents.working_folder = text_before_nul(buffer);
    buffer.assign(MAX_PATH + 1, L'\0');
    if (SUCCEEDED(link->GetIconLocation(buffer.data(), MAX_PATH, &contents.icon_index)))
        contents.icon_file = text_before_nul(buffer);
    // A link's arguments may be far longer than a path (a web app's identifiers, a profile's).
    std::wstring arguments(32 * 1024, L'\0');
    if (SUCCEEDED(link->GetArguments(arguments.data(), static_cast<int>(arguments.size()))))
        contents.arguments = text_before_nul(arguments);
    ComPtr<IShellLinkDataList> data;
    DWORD flags = 0;
    // A link whose object lacks the data-list view, or whose flags cannot be read, keeps
    // run_as_administrator false.
    if (SUCCEEDED(link.As(&data)) && SUCCEEDED(data->GetFlags(&flags)))
        contents.run_as_administrator = (flags & SLDF_RUNAS_USER) != 0;
    return contents;
}

} // namespace quill::windows_desktop
