#pragma once

#include <cstdint>

namespace quill::placement {

// A monitor's work area in physical pixels (the monitor less its task bars).
struct WorkArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct LogicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// Every step of placing the launcher, kept for the debug log.
struct LauncherPlacement {
    double scale = 1;
    double physical_width = 0;
    double physical_height = 0;
    double x = 0; // before cutting to whole pixels
    double y = 0;
    ScreenPoint top_left;
};

// Where the launcher's top-left corner goes on a monitor: centred across the work area, its top
// one third of the free height down. The window's logical size is scaled by the monitor's DPI
// (96 is 100 %); the position is cut toward zero to whole pixels.
LauncherPlacement place_launcher(const WorkArea& area, double dpi, LogicalSize size);

inline ScreenPoint launcher_position(const WorkArea& area, std::uint32_t dpi, LogicalSize size)
{
    return place_launcher(area, static_cast<double>(dpi), size).top_left;
}

// Toward zero, saturating at the 32-bit limits; not-a-number gives 0.
std::int32_t to_screen_coordinate(double value);

} // namespace quill::placement
