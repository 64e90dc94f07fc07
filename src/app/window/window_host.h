#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "core/json.h"
#include "core/result.h"

namespace quill {

// Screen positions and rectangles are in device pixels, as the display server counts them.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct MonitorInfo {
    MonitorHandle handle = 0;
    ScreenRect work_area; // the monitor less panels and task bars
    double dpi = 96; // 96 per unit of scale
};

struct RgbaTint {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
    bool operator==(const RgbaTint&) const = default;
};

// What the back end asks of the window shell that hosts the page. Every operation may be called from
// any thread; the shell runs it on its own thread and answers. Operations on "main" name the launcher
// window; failures are values.
struct WindowHost {
    virtual ~WindowHost() = default;

    // False once the launcher window is gone (or was never made): a trigger then does nothing.
    virtual bool main_exists() = 0;
    virtual bool main_visible() = 0;
    virtual ScreenPoint pointer() = 0;
    // The monitor holding the point, else the nearest one; nothing when the display has none.
    virtual std::optional<MonitorInfo> monitor_at(ScreenPoint point) = 0;
    // The monitor nearest to the launcher window's rectangle; 0 when the window cannot be asked.
    virtual MonitorHandle main_monitor() = 0;
    virtual std::optional<ScreenRect> main_rect() = 0;

    virtual Status show_main() = 0;
    virtual Status hide_main() = 0;
    virtual Status focus_main() = 0;
    // Makes the launcher the active window even though the user's input went to another program.
    virtual void force_foreground_main() = 0;
    virtual void move_main(ScreenPoint top_left) = 0;
    virtual Status resize_main(std::uint32_t width, std::uint32_t height) = 0; // logical pixels

    // Window backdrop materials; each answers whether the system applied it.
    virtual Status apply_mica(bool dark) = 0;
    virtual Status apply_acrylic(RgbaTint tint) = 0;
    virtual Status run_script_in_main(std::string script) = 0;

    // Sends an event to every open page.
    virtual Status emit(std::string_view event, const Json& payload) = 0;
};

} // namespace quill
