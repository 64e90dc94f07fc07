#pragma once

#include <string>

#include "core/result.h"
#include "core/trigger/key_combination.h"

namespace quill::linux_desktop {

// A key combination as the desktop portal's global shortcuts name a preferred trigger: modifiers
// CTRL, ALT, SHIFT, LOGO and the key's keysym name, joined by "+" ("CTRL+ALT+space").
Result<std::string> portal_trigger_text(const KeyCombination& combination);

} // namespace quill::linux_desktop
