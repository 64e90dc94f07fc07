#pragma once

#include <cstdint>
#include <optional>

#include "core/placement/launcher_position.h"

namespace quill::windows_desktop {

// What placing the launcher found, for the debug log.
struct Placement {
    std::uint32_t dpi = 96;
    placement::ScreenPoint position;
};

// The monitor that holds the screen point, else the nearest one: its handle (an HMONITOR), its work
// area and its effective DPI (96 where the system gives none).
struct MonitorArea {
    void* handle = nullptr;
    placement::WorkArea work_area;
    std::uint32_t dpi = 96;
};
std::optional<MonitorArea> monitor_area_at(placement::ScreenPoint point);

// Moves the launcher window (an HWND) onto the monitor that holds the screen point, at the
// launcher position for its work area and DPI, and keeps it above other windows; its size is not
// changed. Nothing when the monitor cannot be read (the window then stays where it is).
std::optional<Placement> place_on_monitor_at(void* window, placement::ScreenPoint point, placement::LogicalSize size);

// Makes the window the foreground window although this process is in the background: an Alt tap
// first (the system lets the process that got the last input take the foreground), and the
// foreground thread's input joined to ours for the moment of the switch.
void force_foreground(void* window);

} // namespace quill::windows_desktop
