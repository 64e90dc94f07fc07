#pragma once

#include <cstdint>
#include <string>

#include "app/window/window_host.h"
#include "core/app_state.h"

namespace quill {

struct Placement {
    double scale = 1;
    double physical_width = 0;
    double physical_height = 0;
    double x = 0; // device pixels, before conversion
    double y = 0;
    ScreenPoint top_left; // what the window is moved to
};

// Centres the window horizontally in the work area, its top edge one third of the free height down.
Placement place_in_work_area(const ScreenRect& work_area, double dpi, WindowSize logical_size);

// Truncates toward zero, saturating at the 32-bit limits; not-a-number gives 0.
std::int32_t to_screen_coordinate(double value);

// "move_and_show: dpi=144 scale=1.50 logical=626x460 phys=939x690 pos=(491,117)"
std::string placement_log_line(double dpi, WindowSize logical_size, const Placement& placement);

// Positions the launcher on the monitor holding `cursor`, using the remembered window size.
void move_to_cursor_monitor(AppContext& context, ScreenPoint cursor);

} // namespace quill
