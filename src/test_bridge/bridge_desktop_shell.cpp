#include "test_bridge/bridge_desktop_shell.h"

#include <cstdlib>
#include <iostream>

namespace quill::bridge {

WindowHost* BridgeDesktopShell::create_main_window(host::PageHost& pages)
{
    if (!page_)
        return nullptr;
    server_ = std::make_unique<BridgeServer>(pages, std::move(*page_), token_);
    page_.reset();
    auto port = server_->listen();
    if (!port) {
        std::cerr << port.error() << '\n';
        server_.reset();
        return nullptr;
    }
    port_ = *port;
    windows_ = std::make_unique<RecordedWindows>(
        pages, [server = server_.get()](Json call) { server->record_window_call(std::move(call)); });
    return windows_.get();
}

Status BridgeDesktopShell::present_main()
{
    if (!windows_)
        return fail("window 'main' not found");
    windows_->present();
    return {};
}

int BridgeDesktopShell::run_event_loop()
{
    if (!server_)
        return 1;
    std::cout << Json { { "port", port_ }, { "token", token_ } }.dump() << std::endl;
    if (!server_->run(stop_)) {
        // A command has been running for seconds, and its connection's thread still uses the
        // server: leave without waiting for it.
        std::cerr << "stopping with requests still running\n";
        std::_Exit(1);
    }
    return exit_status_;
}

void BridgeDesktopShell::quit(int exit_status)
{
    exit_status_ = exit_status;
    stop_.store(true);
}

void BridgeDesktopShell::stop_input()
{
    // The server's loop closed the page streams and waited for every connection before it ended,
    // so nothing comes in any more; stopping also keeps a loop that never ran from starting.
    stop_.store(true);
}

void BridgeDesktopShell::release_windows()
{
    windows_.reset();
    server_.reset();
}

} // namespace quill::bridge
