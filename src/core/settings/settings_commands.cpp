#include "core/settings/settings_commands.h"

#include <iostream>

namespace quill::settings {

void apply_autostart(Platform& platform, bool enabled)
{
    auto switched = platform.set_autostart(enabled);
    if (!switched)
        std::cerr << (enabled ? "autostart enable failed: " : "autostart disable failed: ") << switched.error()
                  << std::endl;
}

Result<Settings> get_settings(CoreServices& context)
{
    return load_settings(context.state.settings_path);
}

Status update_settings(CoreServices& context, const Settings& updated, const ApplyTrigger& apply_trigger)
{
    bool trigger_changed = false;
    {
        auto in_force = context.state.hotkey.lock_unpoisoned();
        if (!in_force)
            return fail(in_force.error());
        trigger_changed = !**in_force || ***in_force != updated.hotkey;
    }

    if (trigger_changed) {
        auto applied = apply_trigger(updated.hotkey);
        auto in_force = context.state.hotkey.lock();
        if (!in_force.poisoned()) {
            // After a failed attempt nothing is in force, so the next save applies again even when
            // it carries the same text; otherwise that save would be reported as working.
            *in_force = applied ? std::optional<std::string>(updated.hotkey) : std::nullopt;
        }
        if (!applied)
            return fail(applied.error());
    }

    apply_autostart(context.platform, updated.autostart);
    return save_settings(context.state.settings_path, updated);
}

Status open_settings_file(CoreServices& context)
{
    auto opened = context.platform.open_with_default_handler(context.state.settings_path);
    if (!opened)
        return fail("Failed to open settings file: " + opened.error());
    return {};
}

} // namespace quill::settings
