/*
 * Switches the process between two trigger modes recorded in a shared TriggerMode. One mode is a
 * registered global key combination, chosen when the trigger text contains "+"; the other is a
 * double tap of the modifier the text names. apply_hotkey updates the mode's atomic fields and
 * drops any earlier global shortcuts before registering a new one.
 */
#include "core/trigger/trigger.h"

#include <string>

#include "core/trigger/key_combination.h"

namespace quill {

TriggerMode& process_trigger_mode()
{
    // This function-local static is created on the first call and shared by every caller for the
    // life of the process.
    static TriggerMode mode;
    return mode;
}

bool is_key_combination_text(std::string_view trigger)
{
    return trigger.find('+') != std::string_view::npos;
}

DoubleTapKey double_tap_key_for(std::string_view trigger)
{
    if (trigger == "Shift")
        return DoubleTapKey::Shift;
    if (trigger == "Alt")
        return DoubleTapKey::Alt;
    // Any other text, "Control" included, falls back to the Control key.
    return DoubleTapKey::Control;
}

TriggerStatus apply_hotkey(
    Platform& platform, TriggerMode& mode, std::string_view trigger, std::function<void()> on_trigger)
{
    if (is_key_combination_text(trigger)) {
        // The flag is set before the text is parsed, so an invalid or refused shortcut still
        // leaves combination mode on with no shortcut registered.
        mode.combination_active.store(true, std::memory_order_relaxed);
        platform.unregister_global_shortcuts();
        auto combination = parse_key_combination(trigger);
        if (!combination)
            return std::unexpected(TriggerFailure { TriggerFailureKind::Invalid,
                "Invalid shortcut '" + std::string(trigger) + "': " + combination.error() });
        auto registered = platform.register_global_shortcut(*combination, std::move(on_trigger));
        if (!registered)
            return std::unexpected(
                TriggerFailure { registered.error().taken ? TriggerFailureKind::Taken : TriggerFailureKind::Refused,
                    "Failed to register shortcut: " + registered.error().text });
        return {};
    }
    // The key is stored before double taps are re-armed, so the watcher never reads a stale key.
    mode.double_tap_key.store(static_cast<std::uint8_t>(double_tap_key_for(trigger)), std::memory_order_relaxed);
    mode.combination_active.store(false, std::memory_order_relaxed);
    platform.unregister_global_shortcuts();
    return {};
}

} // namespace quill
