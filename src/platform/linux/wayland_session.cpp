/*
 * Detects a Wayland session from the environment: a non-empty WAYLAND_DISPLAY is enough, otherwise
 * XDG_SESSION_TYPE must be exactly "wayland".
 */
#include "platform/linux/wayland_session.h"

#include <cstdlib>
#include <string_view>

namespace quill::linux_desktop {

bool is_wayland_session()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display != nullptr && display[0] != '\0')
        return true;
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return session != nullptr && std::string_view(session) == "wayland";
}

} // namespace quill::linux_desktop
