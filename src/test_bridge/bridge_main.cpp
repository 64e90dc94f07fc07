// quillmere-test-bridge: serves the built page and the real command table to a browser on
// 127.0.0.1, so that browser tests drive the real page against the real back end. A test tool; it
// never ships with the program.
//
// usage: quillmere-test-bridge --data-dir DIR [--page-dir DIR] [--stop-on-stdin-eof]
// The first line on standard output is {"port": P, "token": "T"}.

#include <array>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "app/commands/register.h"
#include "app/startup/back_end_startup.h"
#include "app/startup/data_folder.h"
#include "test_bridge/bridge_platform.h"
#include "test_bridge/bridge_server.h"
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

    auto state = quill::open_back_end_in(*platform, *data_dir);
    if (!state) {
        std::cerr << state.error() << '\n';
        return 1;
    }
    quill::AppContext context(**state, *platform, quill::process_trigger_mode());
    quill::apply_initial_trigger(context);
    quill::load_settings_at_start(context);
    auto table = quill::make_command_table();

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

    {
        quill::TaskRunner runner(4);
        quill::host::PageHost pages(table, runner, context);
        quill::bridge::BridgeServer server(pages, std::move(*page), *token);
        auto port = server.listen();
        if (!port) {
            std::cerr << port.error() << '\n';
            return 1;
        }
        std::cout << quill::Json { { "port", *port }, { "token", *token } }.dump() << std::endl;
        if (!server.run(stop_requested)) {
            // A command has been running for seconds; leave without waiting for it.
            std::cerr << "stopping with requests still running\n";
            std::_Exit(1);
        }
    }
    return 0;
}
