#pragma once

#include "core/app_state.h"
#include "core/json.h"
#include "core/result.h"

namespace quill {

// What the settings page shows beside the trigger control: the trigger text in force (null when
// none is), and the one last asked for that could not be put in force, with why ("taken" by
// another program, "invalid", or "refused" for any other reason) and the back end's own text.
Result<Json> trigger_report(AppState& state);

} // namespace quill
