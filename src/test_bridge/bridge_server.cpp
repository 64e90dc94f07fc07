/*
 * Runs the bridge's loopback HTTP server. One accept loop hands each connection to a detached
 * thread, which reads a bounded request within a deadline, routes it and writes one response
 * before half-closing. Commands and events go straight to the page host. Recorded calls, event
 * streams and queued folder answers go through the hub, and window operations go through the page
 * session on the bridge's UI thread. The connection count caps the threads and lets shutdown wait
 * for them, while the stopping flag ends open event streams.
 */
#include "test_bridge/bridge_server.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "app/host/page_protocol.h"
#include "core/json/bounded_json.h"

namespace quill::bridge {

namespace {

using namespace std::chrono_literals;

// Caps the detached connection threads alive at once, event streams included; run stops accepting
// while this many are open.
constexpr int kMaxConnections = 64;
// The whole request, head and body, must arrive within this time, however the bytes trickle in: a
// client that sends a byte now and then must not hold a connection, and with it the cap, for long.
constexpr auto kRequestDeadline = 3s;

// Only the statuses this server sends get their own phrase; any other number keeps its code but is
// written with the Internal Server Error phrase.
std::string_view reason_phrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 422:
        return "Unprocessable Content";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Internal Server Error";
    }
}

Response text_response(int status, std::string text)
{
    return Response { status, "text/plain; charset=utf-8", std::move(text), false };
}

Response json_response(const Json& value)
{
    // Compact output (indent -1); strings with invalid UTF-8 get replacement characters instead of
    // making the dump throw.
    return Response { 200, "application/json", value.dump(-1, ' ', false, Json::error_handler_t::replace), false };
}

// Reads what is available before the deadline and appends it; false at the deadline, on error or end.
bool receive_more(
    SocketHandle socket, std::string& buffer, std::size_t limit, std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || wait_readable(socket, left) != Readiness::Ready)
        return false;
    char chunk[8192];
    // Callers only call this while the buffer is below limit, so wanted is at least one and the
    // buffer never grows past limit; with limit 16384 and 16000 bytes held, at most 384 are asked
    // for.
    auto wanted = std::min(sizeof chunk, limit - buffer.size());
    auto received = receive_some(socket, chunk, wanted);
    // Zero is the peer's orderly end and a negative value an error; both end reading.
    if (received <= 0)
        return false;
    buffer.append(chunk, static_cast<std::size_t>(received));
    return true;
}

bool accepts_gzip(const RequestHead& head)
{
    auto accepted = head.header("accept-encoding");
    // A plain substring match: any Accept-Encoding value containing gzip counts, whatever quality
    // value follows it.
    return accepted && accepted->find("gzip") != std::string_view::npos;
}

// When the lengths match, every byte is examined and the differences are ORed together, so the
// time taken does not depend on where the first mismatch lies.
bool same_token(std::string_view given, std::string_view expected)
{
    if (given.size() != expected.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

std::optional<Json> parse_body(const std::string& body)
{
    // An empty body stands for JSON null, so callers can tell missing arguments from unparsable
    // ones, which give nullopt.
    if (body.empty())
        return Json(nullptr);
    auto parsed = parse_bounded_json(body);
    if (!parsed)
        return std::nullopt;
    return std::move(*parsed);
}

// Closing with unread bytes makes the kernel reset the connection, and the peer may lose the answer
// with it: half-close first and read what is still coming, within limits.
void finish_connection(SocketHandle socket)
{
    stop_sending(socket);
    auto deadline = std::chrono::steady_clock::now() + 1s;
    std::size_t drained = 0;
    char discard[8192];
    // Discards for at most a second or kMaxBodyBytes; each wait lasts 100 ms, so the deadline is
    // rechecked while the peer is quiet.
    while (drained < kMaxBodyBytes && std::chrono::steady_clock::now() < deadline) {
        if (wait_readable(socket, 100ms) != Readiness::Ready)
            continue;
        auto received = receive_some(socket, discard, sizeof discard);
        if (received <= 0)
            return;
        drained += static_cast<std::size_t>(received);
    }
}

} // namespace

// Every response states its length and closes the connection; for a gzipped body, Content-Length
// counts the compressed bytes.
std::string format_response(const Response& response)
{
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + std::string(reason_phrase(response.status))
        + "\r\nContent-Type: " + response.content_type + "\r\nContent-Length: " + std::to_string(response.body.size())
        + "\r\nContent-Security-Policy: " + std::string(host::kContentPolicy)
        + "\r\nX-Content-Type-Options: nosniff\r\nCache-Control: no-store\r\nConnection: close\r\n";
    if (response.gzipped)
        text += "Content-Encoding: gzip\r\n";
    text += "\r\n";
    text += response.body;
    return text;
}

BridgeServer::BridgeServer(host::PageHost& pages, PageSource page, std::string token)
    : pages_(pages)
    , page_(std::move(page))
    , token_(std::move(token))
    , hub_(pages)
{
}

BridgeServer::~BridgeServer()
{
    // Before the session goes: nothing of it may still be running on the UI thread.
    loop_.stop();
    if (listener_ != kNoSocket)
        close_socket(listener_);
}

// TRY passes a failed bind's error back; on success the socket is kept for run and only the chosen
// port is returned.
Result<std::uint16_t> BridgeServer::listen()
{
    auto listener = TRY(listen_on_loopback());
    listener_ = listener.socket;
    return listener.port;
}

bool BridgeServer::run(const std::atomic<bool>& stop)
{
    while (!stop.load()) {
        // Woken now and then to see the stop request.
        auto ready = wait_readable(listener_, 100ms);
        if (ready == Readiness::Failed)
            break;
        if (ready == Readiness::TimedOut)
            continue;
        // At the cap, new connections wait in the listen queue (rather than being refused) until a
        // slot frees, which the request deadline bounds.
        if (connections_.load() >= kMaxConnections) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        auto socket = accept_connection(listener_);
        if (socket == kNoSocket)
            continue;
        // Counted before the thread starts, so the cap check already sees it on the next round.
        connections_.fetch_add(1);
        // The thread drains and closes its socket itself and only then drops the count that
        // shutdown waits on.
        std::thread([this, socket] {
            serve_connection(socket);
            finish_connection(socket);
            close_socket(socket);
            connections_.fetch_sub(1);
        }).detach();
    }

    // Event streams notice this flag within about 100 ms; close_all ends the streams waiting on
    // the hub.
    stopping_ = true;
    hub_.close_all();
    // Waits at most five seconds, polling every 10 ms, for the connection threads to finish.
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (connections_.load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return connections_.load() == 0;
}

void BridgeServer::serve_connection(SocketHandle fd)
{
    // One deadline covers head and body together.
    auto deadline = std::chrono::steady_clock::now() + kRequestDeadline;
    std::string received;
    std::optional<std::size_t> head_end;
    while (!(head_end = find_head_end(received))) {
        // Checked before each read, so at most kMaxHeadBytes are buffered; a head still
        // unterminated at that size gets 431.
        if (received.size() >= kMaxHeadBytes) {
            send_all(fd, format_response(text_response(431, "request head too large")));
            return;
        }
        if (!receive_more(fd, received, kMaxHeadBytes, deadline)) {
            // A connection that sent nothing gets no answer and is just closed.
            if (!received.empty())
                send_all(fd, format_response(text_response(408, "request incomplete")));
            return;
        }
    }
    auto head = parse_request_head(std::string_view(received).substr(0, *head_end));
    if (!head) {
        send_all(fd, format_response(text_response(head.error().status, head.error().reason)));
        return;
    }
    // Body bytes that came in the same reads as the head; a 120-byte head in a 150-byte read
    // leaves 30 of them.
    std::string body = received.substr(*head_end);
    // With Content-Length 20 and those 30 bytes, the extra 10 would start another request, so the
    // request is refused.
    if (body.size() > head->content_length) {
        // Pipelined requests are not spoken here.
        send_all(fd, format_response(text_response(400, "unexpected bytes after the body")));
        return;
    }
    while (body.size() < head->content_length) {
        if (!receive_more(fd, body, head->content_length, deadline)) {
            send_all(fd, format_response(text_response(408, "body incomplete")));
            return;
        }
    }

    // The event stream writes its own head and keeps the connection open, so it bypasses handle.
    if (head->method == "GET" && head->path == "/events") {
        stream_events(fd, *head);
        return;
    }
    send_all(fd, format_response(handle(*head, body)));
}

bool BridgeServer::authorised(const RequestHead& head) const
{
    auto token = head.header("x-quill-token");
    return token && same_token(*token, token_);
}

Response BridgeServer::handle(const RequestHead& head, const std::string& body)
{
    std::string_view path = head.path;
    // Requests without a label query act on the window labelled main.
    auto label = head.query_value("label").value_or("main");

    if (head.method == "POST") {
        // The token is checked before any route, so an unauthorised POST gets 403 even on an
        // unknown path.
        if (!authorised(head))
            return text_response(403, "missing or wrong token");
        // The prefixes are cut off by length (8 for /invoke/ and /window/, 6 for /emit/); what
        // remains is the name, possibly empty.
        if (path.starts_with("/invoke/"))
            return invoke(path.substr(8), body);
        if (path.starts_with("/emit/")) {
            auto payload = parse_body(body);
            if (!payload || !pages_.emit(path.substr(6), *payload))
                return text_response(400, "an event needs a plain name and a JSON payload");
            return json_response(nullptr);
        }
        if (path.starts_with("/window/"))
            return window_operation(path.substr(8), label, body);
        if (path == "/test/drag") {
            auto notice = parse_body(body);
            if (!notice || !notice->is_object() || !notice->contains("type"))
                return text_response(400, "expected {\"type\": ..., \"paths\": [...]}");
            // paths defaults to an empty array when left out; type is passed on as given, whatever
            // its JSON kind.
            Json message { { "kind", "drag" }, { "type", (*notice)["type"] },
                { "paths", notice->value("paths", Json::array()) } };
            if (!pages_.send_to(label, message))
                return text_response(404, "no open page has that label");
            return json_response(nullptr);
        }
        if (path == "/test/folder-answer") {
            auto answer = parse_body(body);
            // null is a valid answer, and so is an empty body, which parse_body turns into null.
            if (!answer || !(answer->is_string() || answer->is_null()))
                return text_response(400, "expected a path or null");
            hub_.queue_folder_answer(*answer);
            return json_response(nullptr);
        }
        return text_response(404, "not found");
    }
    if (head.method != "GET")
        return text_response(405, "only GET and POST are served");

    // Only the test queries need the token; every other GET path serves the page's files without
    // one.
    if (path.starts_with("/test/")) {
        if (!authorised(head))
            return text_response(403, "missing or wrong token");
        if (path == "/test/calls")
            return json_response(hub_.recorded());
        if (path == "/test/windows")
            return json_response(pages_.labels());
        return text_response(404, "not found");
    }
    auto file = page_.find(path);
    if (!file)
        return text_response(404, "not found");
    // A compressed file has no plain copy, so clients that do not accept gzip get 406.
    if (file->gzipped && !accepts_gzip(head))
        return text_response(406, "the page is only kept compressed; send Accept-Encoding: gzip");
    return Response { 200, file->content_type, std::move(file->bytes), file->gzipped };
}

Response BridgeServer::invoke(std::string_view command, const std::string& body)
{
    // The host answers through a callback; the future blocks this connection's thread until that
    // callback has set the reply.
    std::promise<CommandReply> promise;
    auto answered = promise.get_future();
    pages_.invoke(std::string(command), body.empty() ? "{}" : body,
        [&promise](CommandReply reply) { promise.set_value(std::move(reply)); });
    auto reply = answered.get();
    // 404 when the host does not know the command, 500 when a known command failed; the error text
    // is the body either way.
    if (!reply)
        return text_response(pages_.knows_command(command) ? 500 : 404, reply.error());
    return Response { 200, "application/json", std::move(*reply), false };
}

Response BridgeServer::window_operation(std::string_view op, std::string_view label, const std::string& body)
{
    auto arguments = parse_body(body);
    if (!arguments)
        return text_response(400, "the arguments are not JSON");
    Json call { { "op", op }, { "label", label } };
    if (!arguments->is_null())
        call["args"] = *arguments;

    // The call is built first, but an unknown operation returns here before anything is recorded.
    auto known = host::window_op_named(op);
    if (!known)
        return text_response(404, "no such window operation");
    if ((*known == host::WindowOp::Find || *known == host::WindowOp::Focus)
        && (!arguments->is_object() || !(*arguments)["label"].is_string()))
        return text_response(400, "expected {\"label\": ...}");
    // What the page asked of its windows, queries aside: the browser suite reads it.
    if (*known != host::WindowOp::Label && *known != host::WindowOp::Find)
        hub_.record(std::move(call));

    // The request's own connection waits for the answer, so it is a caller that is always answered.
    Json message { { "kind", "window" }, { "op", op }, { "args", arguments->dump() } };
    // Runs on the UI thread and keeps the reply only if the session answers before receive
    // returns; an empty outer result is answered with 503 and an empty inner one with 500.
    auto answered = loop_.ui().call([this, &message, label] {
        std::optional<CommandReply> answer;
        session_.receive(
            host::PageCaller { std::string(label) }, message, [&answer](const CommandReply& reply) { answer = reply; });
        return answer;
    });
    if (!answered)
        return text_response(503, "the bridge is stopping");
    if (!*answered)
        return text_response(500, "the window operation was not answered");
    auto& reply = **answered;
    if (!reply)
        return text_response(400, reply.error());
    return Response { 200, "application/json", std::move(*reply), false };
}

void BridgeServer::stream_events(SocketHandle fd, const RequestHead& head)
{
    auto token = head.query_value("token");
    if (!token || !same_token(*token, token_)) {
        send_all(fd, format_response(text_response(403, "missing or wrong token")));
        return;
    }
    auto label = std::string(head.query_value("label").value_or("main"));
    // The SSE head has no Content-Length, since the stream lasts until one side ends it; the ":
    // open" comment line lets the client see the stream open at once.
    if (!send_all(fd,
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
            "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n: open\n\n"))
        return;

    // Registers the stream under this label; every exit from the loop below reaches the drop.
    auto stream = hub_.open(label);
    while (!stopping_) {
        // Waits at most 100 ms, so stopping_ and the peer are checked at least that often.
        auto message = stream->next(100ms);
        if (stream->closed())
            break;
        if (message && !send_all(fd, "data: " + *message + "\n\n"))
            break;
        // The page going away shows up as the end of its (otherwise silent) request stream.
        if (wait_readable(fd, 0ms) == Readiness::Ready) {
            char discard[512];
            if (receive_some(fd, discard, sizeof discard) <= 0)
                break;
        }
    }
    hub_.drop(stream);
}

} // namespace quill::bridge
