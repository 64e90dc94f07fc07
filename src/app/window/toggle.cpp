/*
 * Carries out what a trigger does to the launcher window and hides the window when it loses focus.
 * toggle reads visibility, the cursor and monitors through the window host, takes the last
 * focus-loss hide from the shared state, and lets decide_toggle choose. The blur_hide flag and
 * last_blur in that state link it to on_main_focus_changed, which records each focus-loss hide
 * that a later toggle reads. Blur hide is off while a toggle runs and is restored either at once
 * or, after a show, following a delay on a background task.
 */
#include "app/window/toggle.h"

#include <string>
#include <thread>

#include "app/window/placement.h"
#include "app/window/window_host.h"
#include "core/debug_log.h"

namespace quill {

namespace {

const char* text_of(bool value)
{
    return value ? "true" : "false";
}

// Turns hiding on focus loss off for the toggle's duration; answers whether it was on.
bool suspend_blur_hide(AppState& state)
{
    {
        // If it is already off, this answers false, so neither restore step turns it back on.
        auto enabled = state.blur_hide.lock();
        if (!enabled.poisoned() && !*enabled)
            return false;
    }
    auto enabled = state.blur_hide.lock();
    if (!enabled.poisoned())
        *enabled = false;
    return true;
}

void restore_blur_hide_now(AppState& state, bool was_enabled)
{
    if (!was_enabled)
        return;
    auto enabled = state.blur_hide.lock();
    if (!enabled.poisoned())
        *enabled = true;
}

// The focus moves that showing and focusing cause must not hide the window they just showed.
void restore_blur_hide_later(AppContext& context, bool was_enabled)
{
    if (!was_enabled)
        return;
    // Captures the state rather than the context. The task sleeps for kBlurHideRestoreDelay (800
    // ms) and gives up when stopped first, as at shutdown.
    context.background.start([&state = context.state](const std::stop_token& stop) {
        if (!BackgroundTasks::sleep_for(stop, kBlurHideRestoreDelay))
            return;
        log_debug("restore_blur_hide: re-enabling");
        auto enabled = state.blur_hide.lock();
        if (!enabled.poisoned())
            *enabled = true;
    });
}

// A hide on focus loss less than the grace period ago; taken (cleared) when found recent.
std::optional<LastBlur> take_recent_blur(AppState& state)
{
    {
        auto last = state.last_blur.lock();
        // A hide 1500 ms ago is within the 2000 ms grace and is returned; one 2000 ms or more ago
        // is left in place and ignored.
        if (last.poisoned() || !*last || std::chrono::steady_clock::now() - (*last)->when >= kBlurGrace)
            return std::nullopt;
    }
    auto last = state.last_blur.lock();
    if (last.poisoned())
        return std::nullopt;
    // Cleared so that the recorded hide can hold back only one trigger.
    auto recent = *last;
    *last = std::nullopt;
    return recent;
}

bool was_asked_for(AppState& state, MonitorHandle monitor)
{
    auto asked = state.asked_monitor.lock();
    // This is the monitor recorded by the last show_at_cursor. A match counts as the same monitor
    // even when the window ended up nearer another one.
    return !asked.poisoned() && *asked == monitor;
}

void show_at_cursor(AppContext& context, ScreenPoint cursor, MonitorHandle cursor_monitor, bool was_enabled)
{
    auto& windows = *context.windows;
    // The window is moved before it is shown, so it appears at its new place; the cursor's monitor
    // is then remembered for was_asked_for.
    move_to_cursor_monitor(context, cursor);
    {
        auto asked = context.state.asked_monitor.lock();
        if (!asked.poisoned())
            *asked = cursor_monitor;
    }
    (void)windows.show_main();
    windows.force_foreground_main();
    (void)windows.focus_main();
    (void)windows.emit("launcher-show", nullptr);
    restore_blur_hide_later(context, was_enabled);
}

} // namespace

ToggleOutcome decide_toggle(bool visible, bool blur_recent, bool same_monitor)
{
    // For example, a hidden window whose blur was 1 s ago on another monitor gives Show, and a
    // visible window on the cursor's monitor gives Hide.
    if (visible)
        return same_monitor ? ToggleOutcome::Hide : ToggleOutcome::Move;
    if (blur_recent && same_monitor)
        return ToggleOutcome::StayHidden;
    return ToggleOutcome::Show;
}

void toggle(AppContext& context)
{
    if (context.windows == nullptr)
        return;
    auto& windows = *context.windows;
    // Blur hide goes off before anything waits on the window's thread: the focus loss that our own
    // key grab causes is handled there meanwhile and must find it off.
    bool was_enabled = suspend_blur_hide(context.state);
    if (!windows.main_exists()) {
        // Restored right away, since nothing is shown that focus moves could hide.
        restore_blur_hide_now(context.state, was_enabled);
        return;
    }

    bool visible = windows.main_visible();
    auto cursor = windows.pointer();
    auto cursor_monitor = windows.monitor_at(cursor);
    // 0 stands for no monitor, the same value main_monitor answers when the window cannot be
    // asked.
    MonitorHandle cursor_handle = cursor_monitor ? cursor_monitor->handle : 0;
    log_debug("toggle: visible=" + std::string(text_of(visible)) + " cursor=(" + std::to_string(cursor.x) + ","
        + std::to_string(cursor.y) + ")");

    // Taken even when the window is visible, where decide_toggle ignores it, so a stale recent
    // blur is cleared there too.
    auto recent_blur = take_recent_blur(context.state);
    bool same_monitor = false;
    if (visible) {
        // A zero rectangle stands in when it is unknown; it is used only for the log line.
        auto rect = windows.main_rect().value_or(ScreenRect {});
        bool placed_elsewhere = was_asked_for(context.state, cursor_handle);
        same_monitor = windows.main_monitor() == cursor_handle || placed_elsewhere;
        log_debug("toggle: win=(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ","
            + std::to_string(rect.right) + "," + std::to_string(rect.bottom) + ") same_mon=" + text_of(same_monitor)
            + " asked_for_this_mon=" + text_of(placed_elsewhere));
    } else if (recent_blur) {
        same_monitor = recent_blur->monitor == cursor_handle;
        log_debug("toggle: recently blurred, same_mon=" + std::string(text_of(same_monitor)));
    }

    switch (decide_toggle(visible, recent_blur.has_value(), same_monitor)) {
    case ToggleOutcome::StayHidden:
        log_debug("toggle: -> STAY HIDDEN (blur grace, same monitor)");
        restore_blur_hide_now(context.state, was_enabled);
        return;
    case ToggleOutcome::Hide:
        log_debug("toggle: -> HIDE");
        (void)windows.hide_main();
        restore_blur_hide_now(context.state, was_enabled);
        return;
    case ToggleOutcome::Move:
        log_debug("toggle: -> MOVE to other monitor");
        (void)windows.hide_main();
        // Hidden first and then shown at the cursor below; blur hide stays off until the delayed
        // restore.
        break;
    case ToggleOutcome::Show:
        log_debug(recent_blur ? "toggle: -> SHOW on new monitor (blur grace)" : "toggle: -> SHOW");
        break;
    }
    show_at_cursor(context, cursor, cursor_handle, was_enabled);
}

void log_main_focus_change(bool focused)
{
    log_debug("window: Focused(" + std::string(text_of(focused)) + ")");
}

void relay_main_focus_change(UiThread& ui, bool focused, bool visible, std::function<void(bool focused)> on_change)
{
    if (!visible) {
        log_main_focus_change(focused);
        return;
    }
    (void)ui.post([focused, on_change = std::move(on_change)] { on_change(focused); });
}

void on_main_focus_changed(AppContext& context, bool focused)
{
    log_main_focus_change(focused);
    // A gain of focus only needs the log line.
    if (focused || context.windows == nullptr)
        return;
    // The change is handled after its event: a toggle or the page may have hidden the window in
    // between, and then the loss was the hide's own, not the user's turning away.
    if (!context.windows->main_visible())
        return;
    {
        auto enabled = context.state.blur_hide.lock();
        if (!enabled.poisoned() && !*enabled) {
            log_debug("window: blur_hide disabled, skip hide");
            return;
        }
    }
    // Stored with the time, so a trigger on this monitor within kBlurGrace keeps the window
    // hidden.
    auto monitor = context.windows->main_monitor();
    {
        auto last = context.state.last_blur.lock();
        if (!last.poisoned())
            *last = LastBlur { std::chrono::steady_clock::now(), monitor };
    }
    log_debug("window: blur_hide -> hiding (monitor=" + std::to_string(static_cast<std::intptr_t>(monitor)) + ")");
    (void)context.windows->hide_main();
}

} // namespace quill
