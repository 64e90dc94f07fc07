/*
 * Implements the Linux platform's file classification, desktop-entry resolution and
 * application-menu folders. classify_file tells entries and programs apart by stat mode, extension
 * and the file's head. resolve_shortcut passes an entry through override, size, parse, type,
 * visibility and TryExec checks before turning its Exec line into a ShortcutTarget.
 * start_menu_paths offers one system folder and one user folder, and folders_scanned_for expands
 * exactly those two back into every existing folder of their part, so both must keep choosing the
 * same offered folder.
 */
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include <sys/stat.h>

#include "core/desktop_entry/desktop_entry.h"
#include "core/text/utf8.h"
#include "platform/linux/application_folders.h"
#include "platform/linux/elf_program.h"
#include "platform/linux/file_head.h"
#include "platform/linux/launched_program.h"
#include "platform/linux/linux_platform_impl.h"
#include "platform/linux/program_lookup.h"

namespace quill {

namespace {

using desktop_entry::DesktopEntry;

std::string_view environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view {} : std::string_view(value);
}

bool is_regular_file(const std::filesystem::path& file, mode_t& mode)
{
    struct stat status { };
    // stat follows symbolic links, so a link to a regular file counts, and mode is written only on
    // success.
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    mode = status.st_mode;
    return true;
}

bool has_lower_case_extension(const std::filesystem::path& file, std::string_view extension)
{
    auto actual = file.extension().string();
    if (actual.size() != extension.size())
        return false;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        char c = actual[i];
        // Only ASCII letters fold, so ".EXE" and ".Exe" match ".exe", while every other byte must
        // be equal.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i])
            return false;
    }
    return true;
}

// The locale the desktop shows messages in, as the C library picks it; the C locale has no
// translations, so it asks for the untranslated text.
std::string_view message_locale()
{
    std::string_view locale;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        locale = environment(name);
        if (!locale.empty())
            break;
    }
    // The language is the text before the first of "_", "." or "@". So "C.UTF-8" counts as the C
    // locale and yields empty, while "de_DE.UTF-8" is returned whole.
    auto language = locale.substr(0, locale.find_first_of("_.@"));
    if (language == "C" || language == "POSIX")
        return {};
    return locale;
}

bool list_contains(std::string_view list, std::string_view item)
{
    while (!list.empty()) {
        auto end = list.find(';');
        // A trailing ';' leaves nothing after it, so the loop ends without comparing an empty
        // item.
        if (list.substr(0, end) == item)
            return true;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return false;
}

// OnlyShowIn / NotShowIn against the desktops of this session, in the session's order of preference.
bool shown_in_this_desktop(const DesktopEntry& entry)
{
    auto only = entry.get("OnlyShowIn");
    auto never = entry.get("NotShowIn");
    std::string_view desktops = environment("XDG_CURRENT_DESKTOP");
    while (!desktops.empty()) {
        auto end = desktops.find(':');
        auto desktop = desktops.substr(0, end);
        if (!desktop.empty()) {
            // The first session desktop named in either list decides. For example,
            // XDG_CURRENT_DESKTOP "ubuntu:GNOME" with NotShowIn "GNOME;" hides the entry, since
            // ubuntu is in neither list.
            if (only && list_contains(*only, desktop))
                return true;
            if (never && list_contains(*never, desktop))
                return false;
        }
        if (end == std::string_view::npos)
            break;
        desktops.remove_prefix(end + 1);
    }
    // When no session desktop matched, an entry with OnlyShowIn is hidden and any other entry is
    // shown.
    return !only.has_value();
}

std::string display_name(const DesktopEntry& entry, const std::filesystem::path& shortcut, std::string_view program)
{
    if (auto name = entry.localized("Name", message_locale()); name && !name->empty())
        return *name;
    // A missing or empty Name falls back to the entry's file name without its extension. If that
    // is empty or not valid UTF-8, the launched program's file name is used.
    auto stem = shortcut.stem().string();
    if (!stem.empty() && is_valid_utf8(stem))
        return stem;
    return std::filesystem::path(program).filename().string();
}

std::optional<std::string> first_existing(const std::vector<std::filesystem::path>& folders)
{
    for (const auto& folder : folders) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            return folder.string();
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> existing(const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::filesystem::path> found;
    for (const auto& folder : folders) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error))
            found.push_back(folder);
    }
    return found;
}

// The folder offered as a whole menu: the system's main one when it exists.
std::optional<std::string> offered_system_folder(const std::vector<std::filesystem::path>& system)
{
    const std::filesystem::path main_folder = "/usr/share/applications";
    std::error_code error;
    if (std::find(system.begin(), system.end(), main_folder) != system.end()
        && std::filesystem::is_directory(main_folder, error))
        return main_folder.string();
    return first_existing(system);
}

} // namespace

FileRole LinuxPlatform::classify_file(const std::filesystem::path& file)
{
    mode_t mode = 0;
    if (!is_regular_file(file, mode))
        return FileRole::Other;
    // The desktop only reads entries named exactly *.desktop.
    if (file.extension() == ".desktop")
        return FileRole::Shortcut;
    // Any letter case of ".exe" makes a program even without execute bits, since this check comes
    // before the mode test.
    if (has_lower_case_extension(file, ".exe"))
        return FileRole::Program;
    // A file with no execute bit is never a program here, and only a file that has one gets its
    // head read.
    if ((mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0)
        return FileRole::Other;
    auto head = linux_desktop::read_file_head(file, linux_desktop::kElfHeadSize);
    if (!head)
        return FileRole::Other;
    // A script starting with "#!", or an ELF file accepted by is_elf_program, counts as a program.
    if (head->starts_with("#!") || linux_desktop::is_elf_program(*head, file.filename().native()))
        return FileRole::Program;
    return FileRole::Other;
}

std::optional<ShortcutTarget> LinuxPlatform::resolve_shortcut(const std::filesystem::path& shortcut)
{
    if (linux_desktop::is_overridden_entry(shortcut))
        return std::nullopt;
    // One byte past the limit is read, so an oversized file shows up as a longer head and is
    // rejected rather than parsed in truncated form.
    auto text = linux_desktop::read_file_head(shortcut, linux_desktop::kLargestDesktopEntry + 1);
    if (!text || text->size() > linux_desktop::kLargestDesktopEntry)
        return std::nullopt;
    auto entry = desktop_entry::parse_desktop_entry(*text);
    if (!entry)
        return std::nullopt;
    if (entry->get("Type") != "Application" || entry->boolean("Hidden") || entry->boolean("NoDisplay")
        || !shown_in_this_desktop(*entry))
        return std::nullopt;

    auto search_path = linux_desktop::program_search_path();
    if (auto try_exec = entry->get("TryExec"); try_exec && !try_exec->empty()) {
        // A non-empty TryExec that cannot be found on the search path hides the entry.
        if (!linux_desktop::find_program(*try_exec, search_path))
            return std::nullopt;
    }
    auto exec = entry->get("Exec");
    if (!exec)
        return std::nullopt;
    auto command = desktop_entry::split_exec(*exec);
    if (!command)
        return std::nullopt;
    auto program = linux_desktop::launched_program(*command, search_path);
    if (!program)
        return std::nullopt;

    // The identity joins the resolved program and each further argument with newlines, so two
    // entries that launch the same program with different arguments differ. For example,
    // /usr/bin/app with argument --new gives "/usr/bin/app\n--new".
    std::string identity = *program;
    for (std::size_t i = 1; i < command->size(); ++i)
        identity += '\n' + (*command)[i];
    auto name = display_name(*entry, shortcut, *program);
    auto other_names = desktop_entry::entry_other_names(*entry, message_locale(), *program, name);
    return ShortcutTarget { std::move(name), *program, shortcut.string(), identity, *command, std::move(other_names) };
}

// Each of the two folders offered stands for its whole part of the menu: a scan of it walks every
// folder of that part, in order of precedence, so that Flatpak and Snap applications and
// /usr/local ones are found, and an entry overridden by one of the same id is skipped.
StartMenuPaths LinuxPlatform::start_menu_paths()
{
    auto folders = linux_desktop::application_folders();
    return { offered_system_folder(folders.system), first_existing(folders.user) };
}

std::vector<std::filesystem::path> LinuxPlatform::folders_scanned_for(const std::filesystem::path& folder)
{
    auto folders = linux_desktop::application_folders();
    auto normal = folder.lexically_normal();
    // A trailing separator is dropped the same way as in the folder lists, so
    // "/usr/share/applications/" still matches.
    if (!normal.empty() && normal.native().back() == '/' && normal != "/")
        normal = normal.parent_path();
    if (auto system = offered_system_folder(folders.system); system && normal == *system)
        return existing(folders.system);
    if (auto user = first_existing(folders.user); user && normal == *user)
        return existing(folders.user);
    // Any folder other than the two offered ones is scanned alone.
    return { folder };
}

} // namespace quill
