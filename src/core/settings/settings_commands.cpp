#include "core/settings/settings_commands.h"

#include <iostream>

#include "core/trigger/trigger_report.h"

namespace quill::settings {

void apply_autostart(Platform& platform, bool enabled)
{
    auto switched = platform.set_autostart(enabled);
    if (!switched)
        std::cerr << (enabled ? "autostart enable failed: " : "autostart disable failed: ") << switched.error()
                  << std::endl;
}

namespace {

// The trigger the file keeps when a new one is refused: the one in force before, else (nothing in
// force since start-up) whatever the file holds now.
std::string last_working_trigger(
    CoreServices& context, const std::optional<std::string>& in_force_before, const std::string& refused)
{
    if (in_force_before)
        return *in_force_before;
    auto on_file = load_settings(context.state.settings_path);
    return on_file ? on_file->hotkey : refused;
}

} // namespace

Result<Settings> get_settings(CoreServices& context)
{
    return load_settings(context.state.settings_path);
}

// A trigger that cannot be applied loses no other member: the rest is saved with the last trigger
// that worked, which is put back in force, and the trigger's error is returned for the page to show.
Status update_settings(CoreServices& context, const Settings& updated, const ApplyTrigger& apply_trigger,
    const TellKeptCopy& tell_kept_copy)
{
    std::optional<std::string> in_force_before;
    {
        auto in_force = context.state.hotkey.lock_unpoisoned();
        if (!in_force)
            return fail(in_force.error());
        in_force_before = **in_force;
    }

    Settings to_save = updated;
    std::optional<std::string> trigger_error;
    if (in_force_before != updated.hotkey) {
        auto applied = apply_trigger(updated.hotkey);
        std::optional<std::string> now_in_force = updated.hotkey;
        if (!applied) {
            trigger_error = applied.error().text;
            // The failed attempt released the trigger that worked. With none in force the next save
            // applies again, even with the same text, rather than report a trigger that is not there.
            now_in_force = std::nullopt;
            if (in_force_before && apply_trigger(*in_force_before))
                now_in_force = in_force_before;
            to_save.hotkey = last_working_trigger(context, in_force_before, updated.hotkey);
        }
        note_trigger_outcome(context.state, now_in_force,
            applied ? std::nullopt : std::optional(RefusedTrigger { updated.hotkey, applied.error() }));
    }

    apply_autostart(context.platform, updated.autostart);
    auto saved = save_settings(context.state.settings_path, to_save);
    if (!saved)
        return fail(saved.error());
    if (*saved)
        tell_kept_copy(**saved);
    if (trigger_error)
        return fail(*trigger_error);
    return {};
}

Status open_settings_file(CoreServices& context)
{
    auto opened = context.platform.open_with_default_handler(context.state.settings_path);
    if (!opened)
        return fail("Failed to open settings file: " + opened.error());
    return {};
}

} // namespace quill::settings
