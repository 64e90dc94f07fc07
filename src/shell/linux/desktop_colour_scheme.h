#pragma once

#include "app/window/backdrop.h"

namespace quill::linux_shell {

// The desktop's colour-scheme preference (GNOME's interface settings, when installed) and the GTK
// theme in force. GTK thread.
DesktopColourScheme read_desktop_colour_scheme();

} // namespace quill::linux_shell
