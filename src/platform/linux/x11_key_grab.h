#pragma once

#include <functional>

#include "core/ports/platform.h"
#include "core/trigger/key_combination.h"

namespace quill::linux_desktop {

// A system-wide key combination through XGrabKey on the root window, on a display connection and
// thread of its own. One combination at a time: grabbing another replaces it. `on_press` runs on
// that thread for each press; releases are not reported.
ShortcutStatus grab_key_combination(const KeyCombination& combination, std::function<void()> on_press);
void release_key_combinations();

} // namespace quill::linux_desktop
