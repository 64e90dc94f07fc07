#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/startup/desktop_shell.h"
#include "test_bridge/bridge_server.h"
#include "test_bridge/page_source.h"
#include "test_bridge/recorded_windows.h"

namespace quill::bridge {

// The browser tests' desktop, so that they run the launcher's real start-up and quitting: its
// launcher window is recorded (RecordedWindows), its pages are the browsers connected to the
// loopback server, and its event loop is the server's. The tests themselves stand in for the
// trigger and the tray, so it watches no keys and shows no icon.
class BridgeDesktopShell final : public DesktopShell {
public:
    // The loop ends once `stop` is set: by quit, or by whoever else may end the bridge (a signal
    // handler, the end of standard input).
    BridgeDesktopShell(PageSource page, std::string token, std::atomic<bool>& stop)
        : page_(std::move(page))
        , token_(std::move(token))
        , stop_(stop)
    {
    }
    BridgeDesktopShell(const BridgeDesktopShell&) = delete;
    BridgeDesktopShell& operator=(const BridgeDesktopShell&) = delete;
    ~BridgeDesktopShell() override
    {
        stop_input();
        release_windows();
    }

    // Listens on the loopback port; without it nothing is served and start-up ends with status 1.
    WindowHost* create_main_window(host::PageHost& pages) override;
    bool can_run_without_main_window() override { return false; }
    Status start_key_watcher(TriggerMode&, std::function<void()>) override { return {}; }
    // A desktop without a screen states no preference.
    DesktopColourScheme colour_scheme() override { return {}; }
    void watch_main_focus(std::function<void(bool)>) override { }
    Status create_tray(std::function<void(TrayEntry)>) override { return {}; }
    Status present_main() override;
    // Writes {"port": P, "token": "T"} as the first line of standard output, then serves until
    // stopped.
    int run_event_loop() override;
    void quit(int exit_status) override;
    void stop_input() override;
    void release_windows() override;

private:
    std::optional<PageSource> page_; // until the server takes it
    std::string token_;
    std::atomic<bool>& stop_;
    std::unique_ptr<BridgeServer> server_;
    std::unique_ptr<RecordedWindows> windows_;
    std::uint16_t port_ = 0;
    int exit_status_ = 0;
};

} // namespace quill::bridge
