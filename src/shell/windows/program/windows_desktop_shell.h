#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <windows.h>

#include "app/startup/desktop_shell.h"
#include "app/ui_thread.h"
#include "shell/windows/double_tap_poller.h"
#include "shell/windows/program/ui_wake_window.h"
#include "shell/windows/program/webview_pages.h"
#include "shell/windows/program/webview_runtime.h"
#include "shell/windows/program/win32_window_host.h"
#include "shell/windows/tray_icon.h"

namespace quill::windows_desktop {

// The Windows desktop's front end: Win32 windows with WebView2 pages, the polled double tap, the
// notification-area icon. Made on the thread that runs the message loop, inside a COM apartment.
class WindowsDesktopShell final : public DesktopShell {
public:
    // `icon` is the program's icon (an HICON it keeps for the shell's life).
    explicit WindowsDesktopShell(HICON icon)
        : icon_(icon)
        , ui_([this] { return wake_window_.wake(); })
        , wake_window_(ui_)
    {
    }
    WindowsDesktopShell(const WindowsDesktopShell&) = delete;
    WindowsDesktopShell& operator=(const WindowsDesktopShell&) = delete;
    ~WindowsDesktopShell() override
    {
        stop_input();
        release_windows();
    }

    WindowHost* create_main_window(host::PageHost& pages) override;
    bool can_run_without_main_window() override { return false; }
    void report_data_folder_failure() override;
    Status start_key_watcher(TriggerMode& mode, std::function<void()> on_double_tap) override;
    DesktopColourScheme colour_scheme() override;
    void watch_main_focus(std::function<void(bool focused)> on_change) override;
    Status create_tray(std::function<void(TrayEntry)> on_entry) override;
    Status present_main() override;
    int run_event_loop() override;
    void quit(int exit_status) override;
    void stop_input() override;
    void release_windows() override;

private:
    HICON icon_;
    UiThread ui_;
    UiWakeWindow wake_window_;
    std::optional<WebViewRuntime> runtime_;
    std::unique_ptr<WebViewPages> pages_;
    std::unique_ptr<Win32WindowHost> windows_;
    std::unique_ptr<DoubleTapPoller> poller_;
    std::unique_ptr<TrayIcon> tray_;
    std::function<void(bool)> on_focus_change_;
    int exit_status_ = 0;
};

} // namespace quill::windows_desktop
