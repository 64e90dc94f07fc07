#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "app/host/page_host.h"
#include "app/window/window_host.h"

namespace quill::bridge {

// The launcher window of a desktop without a screen: the browser shows the page, and what the back
// end does to the window is written down for the tests (as {"op", "label": "main", "args"}, beside
// the pages' own window operations) and kept as the window's state: shown or hidden, where it
// stands, its size. The one monitor is 1920 x 1080 at 96 dpi, the pointer at its centre. Backdrop
// materials count as applied, as on a desktop that has them. Events go to every open page.
// Thread-safe.
class RecordedWindows final : public WindowHost {
public:
    using Record = std::function<void(Json call)>;

    RecordedWindows(host::PageHost& pages, Record record)
        : pages_(pages)
        , record_(std::move(record))
    {
    }

    bool main_exists() override { return true; }
    bool main_visible() override;
    ScreenPoint pointer() override;
    std::optional<MonitorInfo> monitor_at(ScreenPoint point) override;
    MonitorHandle main_monitor() override;
    std::optional<ScreenRect> main_rect() override;

    Status show_main() override;
    Status hide_main() override;
    Status focus_main() override;
    void force_foreground_main() override;
    void move_main(ScreenPoint top_left) override;
    Status resize_main(std::uint32_t width, std::uint32_t height) override;

    Status apply_mica(bool dark) override;
    Status apply_acrylic(RgbaTint tint) override;
    Status run_script_in_main(std::string script) override;

    Status emit(std::string_view event, const Json& payload) override;

    // What the tray's and later starts' "show" does: shown where it last was.
    void present();

private:
    void note(std::string_view op, Json args = nullptr);

    host::PageHost& pages_;
    Record record_;
    std::mutex mutex_;
    bool visible_ = false;
    ScreenPoint top_left_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};

} // namespace quill::bridge
