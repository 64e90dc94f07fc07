#pragma once

#include <functional>
#include <string_view>

#include "app/background_tasks.h"
#include "core/result.h"
#include "core/services.h"
#include "core/trigger/trigger.h"

namespace quill {

struct WindowHost;

// What every command handler and background thread of the application reaches: the core's services
// plus the trigger machinery and the windows of the desktop it runs on.
struct AppContext : CoreServices {
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;
    AppContext(AppState& state, Platform& platform, TriggerMode& trigger_mode, std::function<void()> on_trigger = {},
        WindowHost* windows = nullptr)
        : CoreServices { state, platform }
        , trigger_mode(trigger_mode)
        , on_trigger(std::move(on_trigger))
        , windows(windows)
    {
    }

    TriggerMode& trigger_mode;
    // Shows or hides the launcher; what a trigger runs. Empty where no window exists (the CLI).
    std::function<void()> on_trigger;
    // The window shell hosting the page; null where there is none (the CLI, the test bridge).
    WindowHost* windows = nullptr;
    // Threads started on the context's behalf. Declared last, so they are joined before anything
    // they use goes away.
    BackgroundTasks background;
};

// Makes `trigger` the trigger in force: a key combination calls `on_trigger` on each press, a single
// key name switches the key watcher to double taps of that key.
TriggerStatus apply_trigger(AppContext& context, std::string_view trigger);

} // namespace quill
