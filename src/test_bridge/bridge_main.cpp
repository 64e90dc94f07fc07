// quillmere-test-bridge: serves the built page and the real command table to a browser on
// 127.0.0.1, so that browser tests drive the real page against the real back end, started and ended
// by the launcher's own start-up sequence over a headless desktop. A test tool; it never ships with
// the program.
//
// usage: quillmere-test-bridge --data-dir DIR [--page-dir DIR] [--stop-on-stdin-eof]
// The first line on standard output is {"port": P, "token": "T"}.

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "app/commands/register.h"
#include "app/startup/run_launcher.h"
#include "test_bridge/bridge_desktop_shell.h"
#include "test_bridge/bridge_platform.h"
#include "test_bridge/socket_io.h"

namespace {

// Lock-free, so a signal handler may set it.
std::atomic<bool> stop_requested { false };
static_assert(std::atomic<bool>::is_always_lock_free);

void request_stop(int)
{
    stop_requested = true;
}

int usage()
{
    std::cerr << "usage: quillmere-test-bridge --data-dir DIR [--page-dir DIR] [--stop-on-stdin-eof]\n";
    return 2;
}

std::optional<std::string> random_token(quill::Platform& platform)
{
    std::array<std::byte, 16> bytes {};
    if (!platform.random_bytes(bytes))
        return std::nullopt;
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (auto byte : bytes) {
        auto value = std::to_integer<unsigned>(byte);
        token.push_back(digits[value >> 4]);
        token.push_back(digits[value & 0xf]);
    }
    return token;
}

} // namespace

int main(int argc, char** argv)
{
    std::optional<std::filesystem::path> data_dir;
    std::optional<std::filesystem::path> page_dir;
    bool stop_on_stdin_eof = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--data-dir" && i + 1 < argc)
            data_dir = argv[++i];
        else if (arg == "--page-dir" && i + 1 < argc)
            page_dir = argv[++i];
        else if (arg == "--stop-on-stdin-eof")
            stop_on_stdin_eof = true;
        else
            return usage();
    }
    if (!data_dir)
        return usage();

    auto page = page_dir ? std::optional(quill::bridge::PageSource::from_directory(*page_dir))
                         : quill::bridge::PageSource::embedded();
    if (!page) {
        std::cerr << "this bridge was built without the page: pass --page-dir (or configure with "
                     "-DQUILL_EMBED_PAGE=ON)\n";
        return 2;
    }
    auto platform = quill::bridge::make_bridge_platform();
    auto token = random_token(*platform);
    if (!token) {
        std::cerr << "no random bytes for the token\n";
        return 1;
    }
    if (auto sockets = quill::bridge::start_sockets(); !sockets) {
        std::cerr << sockets.error() << '\n';
        return 1;
    }

#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
    std::signal(SIGTERM, request_stop);
    std::signal(SIGINT, request_stop);
    if (stop_on_stdin_eof) {
        // The test runner holds our standard input; when it goes away, so do we.
        std::thread([] {
            while (std::getchar() != EOF) { }
            request_stop(0);
        }).detach();
    }

    auto table = quill::make_command_table();
    quill::bridge::BridgeDesktopShell shell(std::move(*page), std::move(*token), stop_requested);
    return quill::run_launcher(shell, *platform, table, quill::LaunchOptions { .data_dir = *data_dir });
}
