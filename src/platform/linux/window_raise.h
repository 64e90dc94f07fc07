#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quill::linux_desktop {

// What a top-level window says about itself.
struct WindowFacts {
    std::optional<std::uint32_t> pid; // _NET_WM_PID
    std::string instance_name; // WM_CLASS, first part
    std::string class_name; // WM_CLASS, second part
};

// Restores and activates the first window that `wanted` accepts, in the order the window manager
// lists them (or, with no window manager, of the mapped top-level ones); answers whether one was
// found. Nothing happens without a display.
bool raise_first_window(const std::function<bool(const WindowFacts&)>& wanted);

// The same for the first window of one process.
void raise_first_window_of(std::uint32_t pid);

} // namespace quill::linux_desktop
