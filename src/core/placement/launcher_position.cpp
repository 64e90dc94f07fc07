#include "core/placement/launcher_position.h"

#include <cmath>
#include <limits>

namespace quill::placement {

namespace {

// Toward zero, saturating at the 32-bit limits; not-a-number gives 0.
std::int32_t to_pixel(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (value <= lowest)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= highest)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace

ScreenPoint launcher_position(const WorkArea& area, std::uint32_t dpi, LogicalSize size)
{
    const double scale = static_cast<double>(dpi) / 96.0;
    const double width = size.width * scale;
    const double height = size.height * scale;
    const double x = (static_cast<double>(area.right) - area.left - width) * 0.5 + area.left;
    const double y = (static_cast<double>(area.bottom) - area.top - height) / 3.0 + area.top;
    return { to_pixel(x), to_pixel(y) };
}

} // namespace quill::placement
