#pragma once

#include <cstdint>

namespace quill::linux_desktop {

// Restores and activates the first window of the process that the window manager lists (or, with
// no window manager, the first mapped top-level one). Does nothing without a display.
void raise_first_window_of(std::uint32_t pid);

} // namespace quill::linux_desktop
