#include <cstdlib>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/linux/linux_platform_impl.h"
#include "platform/linux/spawn.h"

namespace quill {

namespace {

// The terminal the desktop chose (Debian's alternatives system keeps this name pointing at it).
constexpr const char* terminal_program = "x-terminal-emulator";

std::string take_error_text(GError* error, const char* fallback)
{
    std::string text = error != nullptr ? error->message : fallback;
    if (error != nullptr)
        g_error_free(error);
    return text;
}

Status open_in_default_application(const std::filesystem::path& file)
{
    GFile* location = g_file_new_for_path(file.c_str());
    char* uri = g_file_get_uri(location);
    GError* error = nullptr;
    gboolean launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    g_free(uri);
    g_object_unref(location);
    if (!launched)
        return fail(take_error_text(error, "no application is registered for this file"));
    return {};
}

Status launch_desktop_entry(const std::filesystem::path& entry)
{
    GDesktopAppInfo* application = g_desktop_app_info_new_from_filename(entry.c_str());
    if (application == nullptr)
        return fail("not a desktop entry that can be started");
    GError* error = nullptr;
    gboolean launched = g_app_info_launch(G_APP_INFO(application), nullptr, nullptr, &error);
    g_object_unref(application);
    if (!launched)
        return fail(take_error_text(error, "the desktop entry could not be started"));
    return {};
}

bool names_desktop_entry(const std::filesystem::path& file)
{
    return file.extension() == ".desktop";
}

} // namespace

Status LinuxPlatform::open_with_default_handler(const std::filesystem::path& file)
{
    if (names_desktop_entry(file))
        return launch_desktop_entry(file);
    if (classify_file(file) == FileRole::Program)
        return linux_desktop::spawn_detached({ file.string() });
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
    if (program == "wt" || program == "cmd")
        return linux_desktop::spawn_detached({ terminal_program }, folder);
    return linux_desktop::spawn_detached({ program, folder.string() });
}

Status LinuxPlatform::run_elevated(const std::filesystem::path& program)
{
    if (auto started = linux_desktop::spawn_detached({ "pkexec", program.string() }); !started)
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
    std::vector<std::string> command { terminal_program, "-e" };
    if (elevated)
        command.emplace_back("pkexec");
    command.insert(command.end(), { "/bin/sh", script.string() });
    // pkexec asks for the password inside the terminal, so a failure here is always the terminal's.
    auto started = linux_desktop::spawn_detached(command);
    if (!started && elevated)
        return fail("Failed to launch command: " + started.error());
    return started;
}

} // namespace quill
