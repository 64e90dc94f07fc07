#pragma once

namespace quill::linux_desktop {

// Whether this program runs in a Wayland session (WAYLAND_DISPLAY, or XDG_SESSION_TYPE=wayland),
// whatever display connection its windows use: even through XWayland the compositor owns the keyboard.
bool is_wayland_session();

} // namespace quill::linux_desktop
