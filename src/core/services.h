#pragma once

#include "core/app_state.h"
#include "core/ports/platform.h"

namespace quill {

// What the back end's modules work with: the one shared state and the desktop they run on. The
// application adds its windows and trigger on top (AppContext); nothing in the core reaches those.
struct CoreServices {
    AppState& state;
    Platform& platform;
};

} // namespace quill
