#pragma once

#include <filesystem>
#include <optional>

#include "app/command_table.h"
#include "app/startup/desktop_shell.h"
#include "core/ports/platform.h"

namespace quill {

struct LaunchOptions {
    // The data folder to use in place of the one beside the program (or the user's): for a front
    // end that is handed its folder, as the test bridge is.
    std::optional<std::filesystem::path> data_dir;
};

// The launcher from its data folder to its exit, on any desktop: opens the back end, creates the
// window, starts the trigger, sizes the window and applies its backdrop, watches its focus, creates
// the tray, mirrors the registered items, then runs the event loop. Fatal failures are written to
// standard error and answered as exit status 1; the tray's quit entry answers 0. The caller has
// taken the single-instance guard.
//
// Every way out quits in one order: the shell stops taking input, the application's threads and
// the worker pool finish, and only then are the windows, the pages and the shared state released.
int run_launcher(DesktopShell& shell, Platform& platform, const CommandTable& table, const LaunchOptions& options = {});

} // namespace quill
