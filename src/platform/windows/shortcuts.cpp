// Program files, shell links and the Start Menu folders.

#include <algorithm>

#include <windows.h>

#include "core/pe/pe_resources.h"
#include "core/text/path_text.h"
#include "platform/windows/shell_link.h"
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

bool is_blank(std::wstring_view text)
{
    return text.find_first_not_of(L" \t") == std::wstring_view::npos;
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

// What else people call the program a link starts: its file name without ".exe" (calc) and what
// its version resource says it is; never `shown_name` again.
std::vector<std::string> target_other_names(const std::filesystem::path& target, std::string_view shown_name)
{
    std::vector<std::string> names;
    const std::wstring stem = target.stem().wstring();
    if (!stem.empty() && is_well_formed_utf16(stem))
        names.push_back(narrow(stem));
    for (auto& name : pe::read_version_names(target)) {
        if (std::ranges::find(names, name) == names.end())
            names.push_back(std::move(name));
    }
    std::erase(names, shown_name);
    return names;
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
    auto link = read_shell_link(shortcut);
    if (!link || link->target.empty() || lower_case_extension(link->target) != L".exe"
        || !is_existing_file(link->target))
        return std::nullopt;
    const std::string program = path_text(link->target);
    // The shortcut's own name is what the Start Menu shows; the program's file name stands in for
    // a name that is not text.
    const std::wstring stem = shortcut.stem().wstring();
    const std::string name
        = !stem.empty() && is_well_formed_utf16(stem) ? narrow(stem) : path_text(link->target.filename());
    if (is_blank(link->arguments) && !link->run_as_administrator) {
        // The item opens the program itself: its icon comes from the program (a link file carries
        // none that the icon reader finds), and the program is catalogued once, however many
        // links lead to it; exclusion patterns match the program's path.
        return ShortcutTarget { name, program, program, {}, {}, target_other_names(link->target, name) };
    }
    // A link that gives its program arguments (a browser's web app or profile) or administrator
    // rights is an item of its own that opens the link itself, so that the system starts the
    // program with its arguments, in its working folder and with its rights. Links to one program
    // with the same arguments are still one item.
    std::string identity = program + '\n' + (is_well_formed_utf16(link->arguments) ? narrow(link->arguments) : "");
    if (link->run_as_administrator)
        identity += "\nas administrator";
    return ShortcutTarget { name, program, path_text(shortcut), std::move(identity), {},
        target_other_names(link->target, name) };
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
