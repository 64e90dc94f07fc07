#pragma once

#include <string>
#include <vector>

#include "core/result.h"

namespace quill::linux_desktop {

// Runs `command` (program first) as root through pkexec, with what a graphical program needs to
// reach the user's display (DISPLAY, XAUTHORITY, WAYLAND_DISPLAY and XDG_RUNTIME_DIR, which pkexec
// would drop). Waits on the calling thread until the user has answered the authentication prompt:
// succeeds once the command has been started, and fails with the reason when the prompt was
// declined or pkexec could not run it. After the start a thread of its own waits for the program,
// so that it never lingers unreaped. `pkexec` is the program used (a path or a name on the
// search path).
Status run_as_administrator(const std::vector<std::string>& command, const std::string& pkexec = "pkexec");

} // namespace quill::linux_desktop
