/*
 * Implements the LinuxPlatform services that concern the process itself and its per-user places:
 * its executable path, environment lookups, config and data folders taken from the XDG variables
 * with HOME as fallback, random bytes, wall-clock seconds, the autostart entry, the session kind
 * and global shortcuts. xdg_config_home is shared by legacy_data_dir and set_autostart, so both
 * treat a missing or relative XDG_CONFIG_HOME the same way. Shortcuts are bound through the
 * desktop portal or by an X key grab, chosen by the session and by what the portal offers.
 */
#include "platform/linux/linux_platform.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#include <gio/gio.h>
#include <sys/random.h>

#include "core/fs/atomic_write.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/linux_platform_impl.h"
#include "platform/linux/portal_global_shortcuts.h"
#include "platform/linux/wayland_session.h"
#include "platform/linux/x11_key_grab.h"

namespace quill {

namespace {

// Only an absolute XDG_CONFIG_HOME counts; with XDG_CONFIG_HOME="cfg" and HOME="/home/a" the
// result is /home/a/.config. Nothing when HOME is also unset or empty.
std::optional<std::filesystem::path> xdg_config_home()
{
    if (const char* configured = std::getenv("XDG_CONFIG_HOME"); configured != nullptr && configured[0] == '/')
        return std::filesystem::path(configured);
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".config";
    return std::nullopt;
}

} // namespace

// /proc/self/exe links to the running executable; a failed read gives nothing rather than an empty
// path.
std::optional<std::filesystem::path> LinuxPlatform::executable_path()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return path;
}

// A variable set to an empty value returns an empty string, which callers can tell apart from an
// unset one.
std::optional<std::string> LinuxPlatform::environment_variable(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> LinuxPlatform::legacy_data_dir()
{
    auto config = xdg_config_home();
    if (!config)
        return std::nullopt;
    return *config / "com.launcher.app";
}

// Same fallback rule as the config folder: XDG_DATA_HOME unset and HOME="/home/a" gives
// /home/a/.local/share followed by the program's folder.
std::optional<std::filesystem::path> LinuxPlatform::per_user_data_dir()
{
    if (const char* configured = std::getenv("XDG_DATA_HOME"); configured != nullptr && configured[0] == '/')
        return std::filesystem::path(configured) / "quillmere";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "quillmere";
    return std::nullopt;
}

// getrandom may fill fewer bytes than asked or be cut short by a signal, so the loop asks again
// for the rest, retries on EINTR and fails with errno's text on any other error. An empty span
// succeeds at once.
Status LinuxPlatform::random_bytes(std::span<std::byte> out)
{
    std::size_t filled = 0;
    while (filled < out.size()) {
        auto n = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(std::generic_category().message(errno));
        }
        filled += static_cast<std::size_t>(n);
    }
    return {};
}

std::int64_t LinuxPlatform::unix_seconds_now()
{
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
}

// Disabling removes the entry; one that is already absent is no error, since remove then reports
// false without setting the error code. Enabling needs logon_program_ and creates the autostart
// folder first.
Status LinuxPlatform::set_autostart(bool enabled)
{
    auto config = xdg_config_home();
    if (!config)
        return fail("neither XDG_CONFIG_HOME nor HOME is set");
    auto entry = *config / "autostart" / "quillmere.desktop";
    std::error_code error;
    if (!enabled) {
        std::filesystem::remove(entry, error);
        if (error)
            return fail(error.message());
        return {};
    }
    if (logon_program_.empty())
        return fail("the program's own path is unknown");
    std::filesystem::create_directories(entry.parent_path(), error);
    if (error)
        return fail(error.message());
    return write_file_atomically(entry, linux_desktop::autostart_entry_text(logon_program_));
}

// Any session not recognised as Wayland is reported as X11.
DesktopKind LinuxPlatform::desktop_kind()
{
    return linux_desktop::is_wayland_session() ? DesktopKind::Wayland : DesktopKind::X11;
}

ShortcutStatus LinuxPlatform::register_global_shortcut(
    const KeyCombination& combination, std::function<void()> on_press)
{
    // A Wayland compositor shows X clients' key grabs only the keys typed into X windows; where its
    // portal offers global shortcuts, the combination is bound there. Elsewhere the grab stays:
    // through XWayland it still hides the launcher while the launcher has the keyboard.
    if (linux_desktop::is_wayland_session() && linux_desktop::portal_offers_global_shortcuts()) {
        auto bound = linux_desktop::bind_portal_shortcut(combination, std::move(on_press));
        if (!bound)
            return refuse_shortcut(bound.error());
        return {};
    }
    return linux_desktop::grab_key_combination(combination, std::move(on_press));
}

// The portal binding exists only in Wayland sessions, but key grabs are released in every session
// because registration falls back to a grab there too.
void LinuxPlatform::unregister_global_shortcuts()
{
    if (linux_desktop::is_wayland_session())
        linux_desktop::release_portal_shortcut();
    linux_desktop::release_key_combinations();
}

// When the link cannot be read it yields an empty path, and the result is just `name`, relative to
// the current folder.
std::filesystem::path program_beside_this_one(const std::string& name)
{
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / name;
}

std::unique_ptr<Platform> make_linux_platform(std::filesystem::path logon_program)
{
    return std::make_unique<LinuxPlatform>(std::move(logon_program));
}

} // namespace quill
