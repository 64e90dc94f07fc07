#include "app/window/placement.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/debug_log.h"

namespace quill {

Placement place_in_work_area(const ScreenRect& work_area, double dpi, WindowSize logical_size)
{
    Placement placement;
    placement.scale = dpi / 96.0;
    placement.physical_width = logical_size.width * placement.scale;
    placement.physical_height = logical_size.height * placement.scale;
    placement.x = (work_area.right - work_area.left - placement.physical_width) * 0.5 + work_area.left;
    placement.y = (work_area.bottom - work_area.top - placement.physical_height) / 3.0 + work_area.top;
    placement.top_left = { to_screen_coordinate(placement.x), to_screen_coordinate(placement.y) };
    return placement;
}

std::int32_t to_screen_coordinate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::string placement_log_line(double dpi, WindowSize logical_size, const Placement& placement)
{
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.2f", placement.scale);
    auto whole = [](double value) { return std::to_string(std::llround(value)); };
    return "move_and_show: dpi=" + whole(dpi) + " scale=" + scale + " logical=" + std::to_string(logical_size.width)
        + "x" + std::to_string(logical_size.height) + " phys=" + whole(placement.physical_width) + "x"
        + whole(placement.physical_height) + " pos=(" + whole(placement.x) + "," + whole(placement.y) + ")";
}

void move_to_cursor_monitor(AppContext& context, ScreenPoint cursor)
{
    auto monitor = context.windows->monitor_at(cursor);
    if (!monitor)
        return;
    WindowSize size { 680, 460 };
    {
        auto stored = context.state.window_size.lock();
        if (!stored.poisoned())
            size = *stored;
    }
    auto placement = place_in_work_area(monitor->work_area, monitor->dpi, size);
    log_debug(placement_log_line(monitor->dpi, size, placement));
    context.windows->move_main(placement.top_left);
}

} // namespace quill
