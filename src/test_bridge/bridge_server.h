#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/host/page_host.h"
#include "app/host/page_session.h"
#include "core/result.h"
#include "test_bridge/bridge_ui_loop.h"
#include "test_bridge/bridge_windows.h"
#include "test_bridge/http_request.h"
#include "test_bridge/page_hub.h"
#include "test_bridge/page_source.h"
#include "test_bridge/socket_io.h"

namespace quill::bridge {

// An HTTP response before it is written: always closes the connection afterwards.
struct Response {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    bool gzipped = false;
};

std::string format_response(const Response& response);

// Serves the page, the command table and the window stand-ins to browsers on 127.0.0.1.
//
//   GET  /...                       the page's files (with the content policy)
//   GET  /events?label=L&token=T    server-sent events for one page; the page is window L while open
//   POST /invoke/<command>          body: the argument object; 200 + JSON result, else the error text
//   POST /emit/<event>              body: the payload; relayed to every open page
//   POST /window/<op>?label=L       hide, start-drag, find, focus, create, pick-folder
//   GET  /test/calls                the window operations recorded so far, the pages' and the back end's
//   GET  /test/windows              the labels of the open pages
//   POST /test/drag?label=L         body {"type", "paths"}: a drag notification for that window
//   POST /test/folder-answer        body: the path (or null) the next folder picker returns
//
// Everything but the page's files needs the run's token, in the X-Quill-Token header (EventSource
// cannot send headers, so /events takes it from the query).
class BridgeServer {
public:
    BridgeServer(host::PageHost& pages, PageSource page, std::string token);
    BridgeServer(const BridgeServer&) = delete;
    BridgeServer& operator=(const BridgeServer&) = delete;
    ~BridgeServer();

    // Binds 127.0.0.1 on a port the system picks and answers it.
    Result<std::uint16_t> listen();
    // Accepts until `stop` is set (it is looked at every tenth of a second, so a signal handler may
    // set it), then closes every page stream and waits (bounded) for the connections to finish.
    // False when some are still running: their threads still use this server, so the caller must
    // not destroy it.
    bool run(const std::atomic<bool>& stop);

    // Routes one parsed request; public for the tests.
    Response handle(const RequestHead& head, const std::string& body);

    // A call the desktop's windows made, added to those /test/calls answers. Thread-safe.
    void record_window_call(Json call) { hub_.record(std::move(call)); }

private:
    void serve_connection(SocketHandle fd);
    void stream_events(SocketHandle fd, const RequestHead& head);
    [[nodiscard]] bool authorised(const RequestHead& head) const;
    Response invoke(std::string_view command, const std::string& body);
    Response window_operation(std::string_view op, std::string_view label, const std::string& body);

    host::PageHost& pages_;
    PageSource page_;
    std::string token_;
    PageHub hub_;
    // The window operations go through the page session on the bridge's UI thread, as in the program.
    BridgeWindows windows_ { hub_ };
    BridgeUiLoop loop_;
    host::PageSession session_ { pages_, loop_.ui(), windows_ };
    SocketHandle listener_ = kNoSocket;
    std::atomic<int> connections_ { 0 };
    std::atomic<bool> stopping_ { false };
};

} // namespace quill::bridge
