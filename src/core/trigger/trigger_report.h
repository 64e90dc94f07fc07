#pragma once

#include "core/app_state.h"
#include "core/json.h"
#include "core/result.h"

namespace quill {

// What the settings page shows beside the trigger control: the trigger text in force (null when
// none is), and the one last asked for that could not be put in force, with why ("taken" by
// another program, "invalid", or "refused" for any other reason) and the back end's own text.
Result<Json> trigger_report(AppState& state);

// Records what applying a trigger left: the text now in force (none when even the previous one could
// not be restored), and the text asked for with why it failed, or nothing when it worked. A lock a
// failed task left poisoned keeps its old value.
void note_trigger_outcome(AppState& state, std::optional<std::string> in_force, std::optional<RefusedTrigger> refused);

} // namespace quill
