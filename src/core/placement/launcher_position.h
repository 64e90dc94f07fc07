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

// Where the launcher's top-left corner goes on a monitor: centred across the work area, its top
// one third of the free height down. The window's logical size is scaled by the monitor's DPI
// (96 is 100 %); the position is cut toward zero to whole pixels.
ScreenPoint launcher_position(const WorkArea& area, std::uint32_t dpi, LogicalSize size);

} // namespace quill::placement
