#pragma once

#include <array>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>

#include "app/host/page_host.h"
#include "app/window/backdrop.h"
#include "app/window/window_host.h"
#include "core/result.h"
#include "core/trigger/trigger.h"

namespace quill {

// The tray menu's entries.
enum class TrayEntry { Show, Settings, Quit };

// The tray menu items' ids.
inline constexpr std::array<std::pair<TrayEntry, std::string_view>, 3> kTrayEntries { {
    { TrayEntry::Show, "show" },
    { TrayEntry::Settings, "settings" },
    { TrayEntry::Quit, "quit" },
} };

// The entry a tray menu item's id names.
inline std::optional<TrayEntry> tray_entry_named(std::string_view id)
{
    for (const auto& [entry, name] : kTrayEntries)
        if (name == id)
            return entry;
    return std::nullopt;
}

inline std::string_view tray_entry_name(TrayEntry entry)
{
    for (const auto& [known, name] : kTrayEntries)
        if (known == entry)
            return name;
    return {};
}

// What a later start of the program asks of the running one (for desktops where a command is the
// only way to bind a shortcut or to quit).
enum class InstanceCommand { Toggle, Show, Settings, Quit };

// What the start-up sequence asks of one desktop's front end (shell/linux, shell/windows). Every call
// is made on the thread that runs the event loop.
struct DesktopShell {
    virtual ~DesktopShell() = default;

    // Creates the launcher window `main`, hidden, with its page loading and its calls served by
    // `pages`. Answers the window host, or null when the window could not be made.
    virtual WindowHost* create_main_window(host::PageHost& pages) = 0;
    // Whether the launcher goes on when `create_main_window` made no window. A shell that cannot go
    // on has told the user why before answering false; start-up then ends with status 1.
    virtual bool can_run_without_main_window() { return true; }
    // Tells the user that start-up could not open the data folder, for shells whose program has no
    // terminal to read the reason in (it goes to standard error as well). Start-up then ends with 1.
    virtual void report_data_folder_failure() { }
    // Starts watching for double taps of the trigger key; `on_double_tap` runs on the watcher's
    // thread and must only start work elsewhere.
    virtual Status start_key_watcher(TriggerMode& mode, std::function<void()> on_double_tap) = 0;
    // What the desktop says about light and dark.
    virtual DesktopColourScheme colour_scheme() = 0;
    // Reports gains and losses of the launcher window's focus (not those our own key grab causes) on
    // the event loop's thread, once the event that caused them has been handled.
    virtual void watch_main_focus(std::function<void(bool focused)> on_change) = 0;
    // Creates the tray icon with its menu. Fails with "no app icon" when the program has no icon.
    virtual Status create_tray(std::function<void(TrayEntry)> on_entry) = 0;
    // Shows and raises the launcher window where it last was, without moving it.
    virtual Status present_main() = 0;
    // Hands commands from later starts to `on_command` on the event loop's thread. A shell whose
    // later starts only end (their single-instance guard has no channel) has nothing to serve.
    virtual void serve_instance_commands(const std::function<void(InstanceCommand)>& on_command) { (void)on_command; }

    // Tells the user something they must know (in their language) without asking anything back; the
    // program goes on at once. A shell with no way to show it leaves it on standard error.
    virtual void tell_user(std::string_view text) { std::cerr << text << std::endl; }

    // Runs the event loop until `quit`; answers the exit status given there.
    virtual int run_event_loop() = 0;
    virtual void quit(int exit_status) = 0;

    // Quitting comes in two steps, with the application's own threads finished in between (see
    // run_launcher). The first, after the loop: nothing more comes in (key watcher, tray, later
    // starts, the pages' calls), and work handed to the loop's thread is refused from now on, so a
    // thread that still runs gets an answer instead of waiting for a loop that is gone. The window
    // host stays valid.
    virtual void stop_input() = 0;
    // The last step, once no other thread can reach them: the window host, the windows and their
    // pages are released.
    virtual void release_windows() = 0;
};

} // namespace quill
