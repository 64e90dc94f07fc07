#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/ports/platform.h"
#include "core/result.h"
#include "core/trigger/trigger_failure.h"

namespace quill {

enum class DoubleTapKey : std::uint8_t { Control = 0, Alt = 1, Shift = 2 };

// The trigger in force, read by the key watcher on every poll without a lock.
struct TriggerMode {
    std::atomic<bool> combination_active { false };
    std::atomic<std::uint8_t> double_tap_key { static_cast<std::uint8_t>(DoubleTapKey::Control) };
};

TriggerMode& process_trigger_mode();

// A trigger text holding "+" is a key combination; any other text names the key to double-tap:
// exactly "Shift" or "Alt", and Control for everything else (the comparison is case-sensitive).
bool is_key_combination_text(std::string_view trigger);
DoubleTapKey double_tap_key_for(std::string_view trigger);

// Makes `trigger` the trigger in force. A combination replaces any registered one and calls
// `on_trigger` on each press; a single key switches to double taps and leaves no combination.
TriggerStatus apply_hotkey(
    Platform& platform, TriggerMode& mode, std::string_view trigger, std::function<void()> on_trigger);

} // namespace quill
