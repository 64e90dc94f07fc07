// Program files, shell links and the Start Menu folders.

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>
// clang-format on

#include "core/text/path_text.h"
#include "platform/windows/com_apartment.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

using namespace windows_desktop;

namespace {

// Lower case for the ASCII letters of an extension; Windows matches them without regard to case.
std::wstring lower_case_extension(const std::filesystem::path& file)
{
    std::wstring extension = file.extension().wstring();
    for (auto& c : extension) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return extension;
}

bool is_existing_file(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// The path a shell link points at, or nothing when it cannot be read or points nowhere.
std::optional<std::filesystem::path> link_target(const std::filesystem::path& shortcut)
{
    ComApartment apartment;
    Microsoft::WRL::ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
            reinterpret_cast<void**>(link.GetAddressOf()))))
        return std::nullopt;
    Microsoft::WRL::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.GetAddressOf()))))
        return std::nullopt;
    if (FAILED(file->Load(shortcut.wstring().c_str(), STGM_READ)))
        return std::nullopt;
    wchar_t target[MAX_PATH + 1] = {};
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0)))
        return std::nullopt;
    std::wstring_view text(target, MAX_PATH);
    text = text.substr(0, text.find(L'\0'));
    if (text.empty())
        return std::nullopt;
    return std::filesystem::path(text);
}

std::optional<std::string> programs_folder_under(const std::optional<std::string>& root)
{
    if (!root)
        return std::nullopt;
    auto folder = path_from_text(*root) / L"Microsoft" / L"Windows" / L"Start Menu" / L"Programs";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return path_text(folder);
}

} // namespace

FileRole WindowsPlatform::classify_file(const std::filesystem::path& file)
{
    const auto extension = lower_case_extension(file);
    if (extension != L".exe" && extension != L".lnk")
        return FileRole::Other;
    if (!is_existing_file(file))
        return FileRole::Other;
    return extension == L".exe" ? FileRole::Program : FileRole::Shortcut;
}

std::optional<ShortcutTarget> WindowsPlatform::resolve_shortcut(const std::filesystem::path& shortcut)
{
    auto target = link_target(shortcut);
    if (!target || lower_case_extension(*target) != L".exe" || !is_existing_file(*target))
        return std::nullopt;
    const std::string program = path_text(*target);
    // The shortcut's own name is what the Start Menu shows; the program's file name stands in for
    // a name that is not text.
    const std::wstring stem = shortcut.stem().wstring();
    const std::string name = !stem.empty() && is_well_formed_utf16(stem) ? narrow(stem) : path_text(target->filename());
    // The item opens the program itself: its icon comes from the program (a link file carries
    // none that the icon reader finds), and the program is catalogued once, however many links
    // lead to it; exclusion patterns match the program's path.
    return ShortcutTarget { name, program, program };
}

std::vector<std::filesystem::path> WindowsPlatform::folders_scanned_for(const std::filesystem::path& folder)
{
    return { folder };
}

StartMenuPaths WindowsPlatform::start_menu_paths()
{
    return { programs_folder_under(environment_variable("ProgramData")),
        programs_folder_under(environment_variable("APPDATA")) };
}

} // namespace quill
