#pragma once

#include "app/ui_thread.h"
#include "app/window/window_host.h"
#include "shell/windows/program/webview_pages.h"

namespace quill::windows_desktop {

// The launcher window as the back end sees it, over Win32 and WebView2. Calls from other threads run
// on the UI thread and wait for it.
class Win32WindowHost final : public WindowHost {
public:
    Win32WindowHost(WebViewPages& pages, UiThread& ui)
        : pages_(pages)
        , ui_(ui)
    {
    }

    bool main_exists() override;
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

private:
    template <typename Work> Status on_main_window(Work work);

    WebViewPages& pages_;
    UiThread& ui_;
};

} // namespace quill::windows_desktop
