/*
 * Turns the trigger state kept in AppState into the report the settings page reads, and records
 * what applying a trigger left. Both functions use the same two locked fields, hotkey and
 * refused_trigger, and take one lock at a time. The report copies each value out under its own
 * lock before it builds any JSON, so no lock is held while the other is taken.
 */
#include "core/trigger/trigger_report.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quill {

namespace {

std::string_view failure_reason(TriggerFailureKind kind)
{
    switch (kind) {
    case TriggerFailureKind::Invalid:
        return "invalid";
    case TriggerFailureKind::Taken:
        return "taken";
    case TriggerFailureKind::Refused:
        return "refused";
    }
    // Reached only for a value outside the three enumerators, which is then reported under the
    // catch-all reason.
    return "refused";
}

} // namespace

Result<Json> trigger_report(AppState& state)
{
    std::optional<std::string> in_force;
    {
        auto held = TRY(state.hotkey.lock_unpoisoned());
        in_force = *held;
    }
    std::optional<RefusedTrigger> refused;
    {
        auto held = TRY(state.refused_trigger.lock_unpoisoned());
        refused = *held;
    }
    Json report { { "in_force", in_force ? Json(*in_force) : Json(nullptr) }, { "refused", nullptr } };
    if (refused)
        report["refused"] = Json { { "hotkey", refused->hotkey }, { "reason", failure_reason(refused->failure.kind) },
            { "detail", refused->failure.text } };
    return report;
}

void note_trigger_outcome(AppState& state, std::optional<std::string> in_force, std::optional<RefusedTrigger> refused)
{
    {
        auto held = state.hotkey.lock();
        if (!held.poisoned())
            *held = std::move(in_force);
    }
    auto held = state.refused_trigger.lock();
    if (!held.poisoned())
        *held = std::move(refused);
}

} // namespace quill
