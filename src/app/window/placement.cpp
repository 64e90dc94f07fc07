/*
 * Places the launcher on the monitor under the cursor. The work area, dpi and remembered logical
 * size go to the shared placement calculation, the result is written to the debug log, and the
 * window is moved to the computed top-left.
 */
#include "app/window/placement.h"

#include <cmath>
#include <cstdio>

#include "core/debug_log.h"

namespace quill {

Placement place_in_work_area(const ScreenRect& work_area, double dpi, WindowSize logical_size)
{
    return placement::place_launcher({ work_area.left, work_area.top, work_area.right, work_area.bottom }, dpi,
        { logical_size.width, logical_size.height });
}

std::string placement_log_line(double dpi, WindowSize logical_size, const Placement& placement)
{
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.2f", placement.scale);
    // Rounds to the nearest integer, so 938.6 is written as 939.
    auto whole = [](double value) { return std::to_string(std::llround(value)); };
    return "move_and_show: dpi=" + whole(dpi) + " scale=" + scale + " logical=" + std::to_string(logical_size.width)
        + "x" + std::to_string(logical_size.height) + " phys=" + whole(placement.physical_width) + "x"
        + whole(placement.physical_height) + " pos=(" + whole(placement.x) + "," + whole(placement.y) + ")";
}

void move_to_cursor_monitor(AppContext& context, ScreenPoint cursor)
{
    auto monitor = context.windows->monitor_at(cursor);
    // With no monitor at all, the window is left where it is.
    if (!monitor)
        return;
    // Fallback used when the size lock is poisoned.
    WindowSize size { 680, 460 };
    {
        auto stored = context.state.window_size.lock();
        if (!stored.poisoned())
            size = *stored;
    }
    auto placement = place_in_work_area(monitor->work_area, monitor->dpi, size);
    log_debug(placement_log_line(monitor->dpi, size, placement));
    context.windows->move_main({ placement.top_left.x, placement.top_left.y });
}

} // namespace quill
