#pragma once

#include <chrono>
#include <functional>

#include "app/app_context.h"
#include "app/ui_thread.h"

namespace quill {

inline constexpr auto kBlurGrace = std::chrono::milliseconds(2000);
inline constexpr auto kBlurHideRestoreDelay = std::chrono::milliseconds(800);

enum class ToggleOutcome { Show, StayHidden, Hide, Move };

// The show/hide decision. `same_monitor` compares the cursor's monitor with the monitor of the
// recent blur when the window is hidden, and with the window's own monitor when it is visible.
ToggleOutcome decide_toggle(bool visible, bool blur_recent, bool same_monitor);

// What a trigger runs: shows the launcher on the cursor's monitor, moves it there, hides it, or keeps
// it hidden right after a hide on focus loss. Hiding on focus loss is off while it runs.
void toggle(AppContext& context);

// The launcher window gained or lost the keyboard focus (focus moves caused by our own keyboard grab
// are not reported). On a loss, and while hiding on focus loss is on, hides the window and remembers
// when and on which monitor.
void on_main_focus_changed(AppContext& context, bool focused);

// A focus change of the launcher window as the shell sees it while handling the desktop's event.
// A hidden window's late focus loss (a toggle or the page has just hidden it) is logged like every
// change, but it is no blur; the others reach `on_change` on the UI thread once the event has been
// handled, so that hiding does not happen inside the desktop's own focus bookkeeping.
void relay_main_focus_change(UiThread& ui, bool focused, bool visible, std::function<void(bool focused)> on_change);

// The debug line every focus change of the launcher window gets, also those the shell does not hand on
// (our own key grab's, a hidden window's late focus-out).
void log_main_focus_change(bool focused);

} // namespace quill
