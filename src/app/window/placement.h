#pragma once

#include <cstdint>
#include <string>

#include "app/app_context.h"
#include "app/window/window_host.h"
#include "core/placement/launcher_position.h"

namespace quill {

using Placement = placement::LauncherPlacement;

// Centres the window horizontally in the work area, its top edge one third of the free height down.
Placement place_in_work_area(const ScreenRect& work_area, double dpi, WindowSize logical_size);

using placement::to_screen_coordinate;

// "move_and_show: dpi=144 scale=1.50 logical=626x460 phys=939x690 pos=(491,117)"
std::string placement_log_line(double dpi, WindowSize logical_size, const Placement& placement);

// Positions the launcher on the monitor holding `cursor`, using the remembered window size.
void move_to_cursor_monitor(AppContext& context, ScreenPoint cursor);

} // namespace quill
