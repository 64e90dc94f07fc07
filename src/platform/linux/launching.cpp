#include <cstdlib>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "core/catalogue/catalogue_files.h"
#include "core/desktop_entry/desktop_entry.h"
#include "platform/linux/elevated_start.h"
#include "platform/linux/elf_needed.h"
#include "platform/linux/file_head.h"
#include "platform/linux/gobject_ref.h"
#include "platform/linux/icon_theme.h"
#include "platform/linux/linux_platform_impl.h"
#include "platform/linux/own_environment.h"
#include "platform/linux/program_lookup.h"
#include "platform/linux/spawn.h"
#include "platform/linux/terminal.h"

namespace quill {

namespace {

std::string take_error_text(GError* error, const char* fallback)
{
    std::string text = error != nullptr ? error->message : fallback;
    if (error != nullptr)
        g_error_free(error);
    return text;
}

// GIO finds a file's handler from its content, which it reads in this process; for the catalogue's
// own files the handler comes from the name instead, so they are never opened here.
Status open_by_name_in_default_application(const std::filesystem::path& file)
{
    auto type = linux_desktop::content_type_from_name(file);
    auto handler = GObjectRef<GAppInfo>::adopt(g_app_info_get_default_for_type(type.c_str(), FALSE));
    if (!handler)
        return fail("no application is registered for this file");
    auto location = GObjectRef<GFile>::adopt(g_file_new_for_path(file.c_str()));
    GList files { location.get(), nullptr, nullptr };
    GError* error = nullptr;
    auto context = linux_desktop::launch_context_for_programs();
    if (!g_app_info_launch(handler.get(), &files, context.get(), &error))
        return fail(take_error_text(error, "the application could not be started"));
    return {};
}

Status open_in_default_application(const std::filesystem::path& file)
{
    if (catalogue::is_catalogue_file_name(file.filename().native()))
        return open_by_name_in_default_application(file);
    auto location = GObjectRef<GFile>::adopt(g_file_new_for_path(file.c_str()));
    char* uri = g_file_get_uri(location.get());
    GError* error = nullptr;
    auto context = linux_desktop::launch_context_for_programs();
    gboolean launched = g_app_info_launch_default_for_uri(uri, context.get(), &error);
    g_free(uri);
    if (!launched)
        return fail(take_error_text(error, "no application is registered for this file"));
    return {};
}

Result<desktop_entry::DesktopEntry> read_entry(const std::filesystem::path& entry)
{
    auto text = linux_desktop::read_file_head(entry, linux_desktop::kLargestDesktopEntry + 1);
    if (!text)
        return fail(text.error());
    if (text->size() > linux_desktop::kLargestDesktopEntry)
        return fail("not a desktop entry that can be started");
    return desktop_entry::parse_desktop_entry(*text);
}

Result<linux_desktop::Terminal> users_terminal()
{
    return linux_desktop::find_terminal(linux_desktop::program_search_path());
}

// An entry that asks for a terminal runs in the user's terminal (found as for command items, not
// by GIO's own short list); it is marked with the entry as GIO marks what it starts, so that a
// running copy can be recognised.
Status launch_in_terminal(const std::filesystem::path& entry_file, const desktop_entry::DesktopEntry& entry)
{
    auto exec = entry.get("Exec");
    if (!exec)
        return fail("the desktop entry has no command");
    auto command = desktop_entry::split_exec(*exec);
    if (!command)
        return fail(command.error());
    auto terminal = users_terminal();
    if (!terminal)
        return fail(terminal.error());
    std::optional<std::filesystem::path> working_dir;
    if (auto path = entry.get("Path"); path && path->starts_with('/'))
        working_dir = *path;
    return linux_desktop::spawn_detached(linux_desktop::terminal_command(*terminal, *command), working_dir,
        { { "GIO_LAUNCHED_DESKTOP_FILE", entry_file.string() } });
}

Status launch_desktop_entry(const std::filesystem::path& entry_file)
{
    auto entry = read_entry(entry_file);
    if (!entry)
        return fail("not a desktop entry that can be started: " + entry.error());
    if (entry->boolean("Terminal"))
        return launch_in_terminal(entry_file, *entry);
    auto application = GObjectRef<GDesktopAppInfo>::adopt(g_desktop_app_info_new_from_filename(entry_file.c_str()));
    if (!application)
        return fail("not a desktop entry that can be started");
    GError* error = nullptr;
    auto context = linux_desktop::launch_context_for_programs();
    gboolean launched = g_app_info_launch(G_APP_INFO(application.get()), nullptr, context.get(), &error);
    if (!launched)
        return fail(take_error_text(error, "the desktop entry could not be started"));
    return {};
}

constexpr const char* kNoPkexec = "pkexec is not installed, so nothing can run as administrator";

bool names_desktop_entry(const std::filesystem::path& file)
{
    return file.extension() == ".desktop";
}

} // namespace

Status LinuxPlatform::open_with_default_handler(const std::filesystem::path& file)
{
    if (names_desktop_entry(file))
        return launch_desktop_entry(file);
    if (classify_file(file) == FileRole::Program) {
        // A menu entry would stand for the program if it had one; without it, a console program
        // started on its own would run unseen (and an interactive one end at once), as a console
        // program started on Windows gets a console window.
        if (linux_desktop::is_console_program(file)) {
            auto terminal = users_terminal();
            if (!terminal)
                return fail(terminal.error());
            return linux_desktop::spawn_detached(linux_desktop::terminal_command(*terminal, { file.string() }));
        }
        return linux_desktop::spawn_detached({ file.string() });
    }
    return open_in_default_application(file);
}

Status LinuxPlatform::open_folder(const std::filesystem::path& folder)
{
    return open_in_default_application(folder);
}

Status LinuxPlatform::open_folder_with(const std::string& program, const std::filesystem::path& folder)
{
    // The page names the programs a Windows desktop has: its file manager, and two terminals.
    if (program == "explorer")
        return open_folder(folder);
    if (program == "wt" || program == "cmd") {
        auto terminal = users_terminal();
        if (!terminal)
            return fail(terminal.error());
        return linux_desktop::spawn_detached({ terminal->program }, folder);
    }
    return linux_desktop::spawn_detached({ program, folder.string() });
}

Status LinuxPlatform::run_elevated(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    if (!linux_desktop::find_program("pkexec", linux_desktop::program_search_path()))
        return fail(std::string("pkexec failed: ") + kNoPkexec);
    // A missing program would only show after the password was given; say so before asking.
    auto found = linux_desktop::find_program(program.string(), linux_desktop::program_search_path());
    if (!found)
        return fail("pkexec failed: " + program.string() + " is no program that can be started");
    std::vector<std::string> command { *found };
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (auto started = linux_desktop::run_as_administrator(command); !started)
        return fail("pkexec failed: " + started.error());
    return {};
}

std::filesystem::path LinuxPlatform::temp_dir()
{
    if (const char* configured = std::getenv("TMPDIR"); configured != nullptr && configured[0] == '/')
        return configured;
    return "/tmp";
}

ScriptKind LinuxPlatform::command_script_kind()
{
    return ScriptKind::Shell;
}

Status LinuxPlatform::run_command_script(const std::filesystem::path& script, bool elevated)
{
    auto terminal = users_terminal();
    if (!terminal) {
        if (elevated)
            return fail("Failed to launch command: " + terminal.error());
        return fail(terminal.error());
    }
    std::vector<std::string> command;
    if (elevated) {
        // Without pkexec the terminal would only print that it cannot run it and leave a prompt.
        auto pkexec = linux_desktop::find_program("pkexec", linux_desktop::program_search_path());
        if (!pkexec)
            return fail(std::string("Failed to launch command: ") + kNoPkexec);
        command.push_back(*pkexec);
    }
    command.insert(command.end(), { "/bin/sh", script.string() });
    // pkexec asks for the password inside the terminal, so a failure here is always the terminal's.
    auto started = linux_desktop::spawn_detached(linux_desktop::terminal_command(*terminal, command));
    if (!started && elevated)
        return fail("Failed to launch command: " + started.error());
    return started;
}

} // namespace quill
