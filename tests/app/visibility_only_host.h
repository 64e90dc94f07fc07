#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/window/window_host.h"

namespace quill::testing {

// A launcher window that is only a visibility flag, a count of shows and hides, and the events
// sent to the pages.
struct VisibilityOnlyHost final : WindowHost {
    bool exists = true;
    bool visible = true;
    // Where the pointer is, and where the window is whatever it was asked (a compositor's choice).
    MonitorHandle pointer_monitor = 7;
    MonitorHandle window_monitor = 7;
    int hides = 0;
    int shows = 0;
    std::vector<std::pair<std::string, Json>> events;

    bool main_exists() override { return exists; }
    bool main_visible() override { return visible; }
    ScreenPoint pointer() override { return {}; }
    std::optional<MonitorInfo> monitor_at(ScreenPoint) override
    {
        return MonitorInfo { pointer_monitor, { 0, 0, 1920, 1080 } };
    }
    MonitorHandle main_monitor() override { return window_monitor; }
    std::optional<ScreenRect> main_rect() override { return ScreenRect {}; }
    Status show_main() override
    {
        visible = true;
        ++shows;
        return {};
    }
    Status hide_main() override
    {
        visible = false;
        ++hides;
        return {};
    }
    Status focus_main() override { return {}; }
    void force_foreground_main() override { }
    void move_main(ScreenPoint) override { }
    Status resize_main(std::uint32_t, std::uint32_t) override { return {}; }
    Status apply_mica(bool) override { return {}; }
    Status apply_acrylic(RgbaTint) override { return {}; }
    Status run_script_in_main(std::string) override { return {}; }
    Status emit(std::string_view event, const Json& payload) override
    {
        events.emplace_back(event, payload);
        return {};
    }
};

} // namespace quill::testing
