#pragma once

#include <functional>

#include "core/result.h"
#include "core/trigger/key_combination.h"

namespace quill::linux_desktop {

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts on the
// session bus), the way a Wayland desktop lets a program have a key combination of its own. The
// portal's requests run on a thread of their own with its own main context; `on_press` runs there.

// Whether the session's portal offers global shortcuts (asked once, with a short wait).
bool portal_offers_global_shortcuts();

// Binds `combination` as the launcher's one shortcut, replacing the one bound before. The desktop
// may ask the user to confirm it, so this waits up to a minute for the answer; a refusal or a
// combination the desktop changed to another is reported as it is.
Status bind_portal_shortcut(const KeyCombination& combination, std::function<void()> on_press);
void release_portal_shortcut();

} // namespace quill::linux_desktop
