/*
 * Turns a monitor's work area, DPI and logical window size into the launcher's top-left pixel,
 * recording each intermediate value.
 */
#include "core/placement/launcher_position.h"

#include <cmath>
#include <limits>

namespace quill::placement {

std::int32_t to_screen_coordinate(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (value <= lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= highest)
        return std::numeric_limits<std::int32_t>::max();
    // In range, the cast cuts toward zero, so -0.5 becomes 0 and 10.9 becomes 10.
    return static_cast<std::int32_t>(value);
}

LauncherPlacement place_launcher(const WorkArea& area, double dpi, LogicalSize size)
{
    LauncherPlacement placement;
    placement.scale = dpi / 96.0;
    placement.physical_width = size.width * placement.scale;
    placement.physical_height = size.height * placement.scale;
    // Example: area 0..1920 by 0..1040 at 144 DPI with 600 by 400 gives scale 1.5, 900 by 600
    // physical, x 510 and y 146.67, so top_left is (510, 146).
    placement.x = (static_cast<double>(area.right) - area.left - placement.physical_width) * 0.5 + area.left;
    placement.y = (static_cast<double>(area.bottom) - area.top - placement.physical_height) / 3.0 + area.top;
    placement.top_left = { to_screen_coordinate(placement.x), to_screen_coordinate(placement.y) };
    return placement;
}

} // namespace quill::placement
