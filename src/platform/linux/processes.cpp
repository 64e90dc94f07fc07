/*
 * Implements LinuxPlatform's process queries: listing running processes by executable name,
 * raising a process's window, and raising an already running copy of a launcher item. For an item
 * it gathers signs (the desktop entry, its window class, and the program or script it starts) and
 * hands them to raise_running_copy, which matches processes and windows against them.
 */
#include <fstream>
#include <string_view>
#include <system_error>

#include "core/desktop_entry/desktop_entry.h"
#include "platform/linux/application_folders.h"
#include "platform/linux/file_head.h"
#include "platform/linux/linux_platform_impl.h"
#include "platform/linux/process_facts.h"
#include "platform/linux/running_copy.h"
#include "platform/linux/window_raise.h"

namespace quill {

namespace {

// The program file's name; for processes whose program link we may not read (other users',
// kernel threads) the short name the kernel keeps instead.
std::optional<std::string> executable_name_of(const std::filesystem::path& process_dir)
{
    std::error_code error;
    auto program = std::filesystem::read_symlink(process_dir / "exe", error);
    if (!error) {
        std::string name = program.filename().string();
        constexpr std::string_view deleted = " (deleted)";
        // The kernel appends " (deleted)" to the link when the file was removed or replaced after
        // the start; stripping it lets "app (deleted)" still match "app".
        if (name.ends_with(deleted))
            name.resize(name.size() - deleted.size());
        return name;
    }
    // comm is a short name the kernel may truncate, so it can differ from the file name.
    std::ifstream comm(process_dir / "comm");
    std::string name;
    if (!std::getline(comm, name))
        return std::nullopt;
    return name;
}

// StartupWMClass names the entry's windows; without it desktops match the desktop-file id.
std::string entry_window_class(const std::filesystem::path& entry_file)
{
    // Reads at most 1 MiB; an unreadable or unparsable entry falls through to the id.
    if (auto text = linux_desktop::read_file_head(entry_file, std::size_t { 1024 } * 1024)) {
        if (auto entry = desktop_entry::parse_desktop_entry(*text)) {
            if (auto wm_class = entry->get("StartupWMClass"); wm_class && !wm_class->empty())
                return *wm_class;
        }
    }
    auto folders = linux_desktop::application_folders();
    // User folders come before system ones when the id is looked up.
    std::vector<std::filesystem::path> ordered = std::move(folders.user);
    ordered.insert(ordered.end(), folders.system.begin(), folders.system.end());
    std::string id = entry_file.filename().string();
    if (auto found = linux_desktop::desktop_file_id(entry_file, ordered))
        id = found->id;
    // For example, org.example.Editor.desktop gives org.example.Editor.
    if (id.ends_with(".desktop"))
        id.resize(id.size() - std::string_view(".desktop").size());
    return id;
}

} // namespace

std::optional<std::vector<ProcessEntry>> LinuxPlatform::running_processes()
{
    std::error_code error;
    // No /proc means the list cannot be made at all, which is reported apart from an empty list.
    if (!std::filesystem::is_directory("/proc", error))
        return std::nullopt;
    std::vector<ProcessEntry> processes;
    for (auto pid : linux_desktop::live_process_ids()) {
        if (auto name = executable_name_of(std::filesystem::path("/proc") / std::to_string(pid)))
            processes.push_back({ pid, std::move(*name) });
    }
    return processes;
}

void LinuxPlatform::bring_to_front(std::uint32_t pid)
{
    linux_desktop::raise_first_window_of(pid);
}

bool LinuxPlatform::tells_running_copies_by_item()
{
    return true;
}

bool LinuxPlatform::bring_running_copy_forward(const std::filesystem::path& item)
{
    linux_desktop::RunningItemSigns signs;
    // Two bytes are enough to see a "#!" line. A script is later found by its path among a
    // process's arguments, any other program by the process's program link.
    auto sign_of_program = [&](const std::filesystem::path& program) {
        auto head = linux_desktop::read_file_head(program, 2);
        if (head && head->starts_with("#!"))
            signs.script = program;
        else
            signs.program = program;
    };
    switch (classify_file(item)) {
    case FileRole::Shortcut: {
        signs.entry = item;
        signs.window_class = entry_window_class(item);
        // An entry that starts its program with nothing added is that program, however started.
        if (auto target = resolve_shortcut(item);
            target && (target->identity.empty() || target->identity == target->program))
            sign_of_program(target->program);
        break;
    }
    case FileRole::Program:
        sign_of_program(item);
        break;
    case FileRole::Other:
        // Neither an entry nor a program: there is nothing to look for, and no window is raised.
        return false;
    }
    return linux_desktop::raise_running_copy(signs);
}

} // namespace quill
