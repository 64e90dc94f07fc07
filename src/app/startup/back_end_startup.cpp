/*
 * Runs the back end's start-up and the first steps after the shared state exists. start_back_end
 * prepares the data folder, then reads the start-up flags so the debug log can be switched on
 * before the first log line. It then applies autostart and builds AppState with the saved trigger
 * text.
 */
#include "app/startup/back_end_startup.h"

#include <iostream>

#include "core/data_dir.h"
#include "core/debug_log.h"
#include "core/registered/registered_sync.h"
#include "core/settings/settings_commands.h"
#include "core/trigger/trigger_report.h"

namespace quill {

Result<StartedBackEnd> start_back_end(Platform& platform)
{
    // The folder is chosen between the one derived from the executable's path and the platform's
    // per-user folder.
    return start_back_end(
        platform, choose_data_dir(data_dir_for(platform.executable_path()), platform.per_user_data_dir()));
}

Result<StartedBackEnd> start_back_end(Platform& platform, const std::filesystem::path& data_dir)
{
    auto paths = data_paths_in(data_dir);
    auto catalogue = prepare_data_dir(platform, paths);
    if (!catalogue)
        return fail(catalogue.error());

    auto flags = settings::read_startup_flags(paths.settings);
    // This runs before the first log_debug, so the starting line lands in the log.
    if (flags.debug_log)
        enable_debug_log(paths.debug_log);
    log_debug("=== App starting ===");
    settings::apply_autostart(platform, flags.autostart);

    auto state = make_app_state(paths, std::move(*catalogue), flags.hotkey);
    return StartedBackEnd { std::move(paths), std::move(state) };
}

void apply_initial_trigger(AppContext& context)
{
    // "Control" is used when no trigger is in force or the lock is poisoned.
    std::string trigger = "Control";
    {
        // The braces release the lock before apply_trigger is called.
        auto in_force = context.state.hotkey.lock();
        if (!in_force.poisoned() && *in_force)
            trigger = **in_force;
    }
    auto applied = apply_trigger(context, trigger);
    if (!applied) {
        std::cerr << "Failed to apply initial hotkey: " << applied.error().text << std::endl;
        // Records the refused text with its error and no trigger in force.
        note_trigger_outcome(context.state, std::nullopt, RefusedTrigger { trigger, applied.error() });
    }
}

void load_settings_at_start(AppContext& context)
{
    registered::sync_registered_items(context);
}

} // namespace quill
