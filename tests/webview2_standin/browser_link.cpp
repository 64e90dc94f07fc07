/*
 * Holds the single loopback TCP connection to the browser driver. `connect_browser` opens it,
 * `send_to_browser` writes whole newline-terminated JSON lines under a lock, and
 * `listen_to_browser` starts a thread that splits incoming bytes into lines and queues each parsed
 * message through `later`. The file also carries a base64 encoder and a lenient decoder.
 */
#include "webview2_standin/browser_link.h"

#include <mutex>
#include <thread>

#include <winsock2.h>
#include <ws2tcpip.h>

#include "webview2_standin/dispatcher.h"
#include "webview2_standin/rule_log.h"

namespace standin {

namespace {

SOCKET link = INVALID_SOCKET;
std::mutex send_mutex;
// Never destroyed: at process exit its thread is gone and a joinable std::thread would end the program.
std::thread& reader = *new std::thread;

} // namespace

bool connect_browser()
{
    char port[16];
    // The variable holds the port as decimal text; when it is absent the call returns 0 and no
    // socket is made, leaving `link` invalid so sends are skipped.
    if (GetEnvironmentVariableA("QUILL_WEBVIEW2_BROWSER", port, sizeof port) == 0)
        return false;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    link = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::atoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (link == INVALID_SOCKET || connect(link, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        note("browser: no connection to port " + std::string(port));
        if (link != INVALID_SOCKET)
            closesocket(link);
        link = INVALID_SOCKET;
        return false;
    }
    BOOL no_delay = TRUE;
    // Turns off Nagle's algorithm so each short message line goes out at once instead of waiting
    // to be coalesced.
    setsockopt(link, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);
    return true;
}

bool have_browser()
{
    return link != INVALID_SOCKET;
}

void send_to_browser(const nlohmann::json& message)
{
    if (link == INVALID_SOCKET)
        return;
    // Invalid UTF-8 is replaced rather than throwing, and the trailing newline is the separator
    // the reader splits on.
    const std::string line = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::scoped_lock lock(send_mutex);
    std::size_t sent = 0;
    // `send` may write only part of the buffer, so the loop resumes from the offset; an error or a
    // closed connection drops the rest of the line.
    while (sent < line.size()) {
        const int written = send(link, line.data() + sent, static_cast<int>(line.size() - sent), 0);
        if (written <= 0)
            return;
        sent += static_cast<std::size_t>(written);
    }
}

void listen_to_browser(std::function<void(const nlohmann::json&)> receive)
{
    reader = std::thread([receive = std::move(receive)] {
        std::string pending;
        char chunk[65536];
        for (;;) {
            const int got = recv(link, chunk, sizeof chunk, 0);
            if (got <= 0)
                return;
            pending.append(chunk, static_cast<std::size_t>(got));
            // One `recv` may hold several lines or part of one; each complete line is cut from the
            // front, and any unfinished tail stays in `pending` for the next read.
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                auto message = nlohmann::json::parse(pending.substr(0, end), nullptr, false);
                pending.erase(0, end + 1);
                if (message.is_discarded()) {
                    breach("the browser driver sent a line that is not JSON");
                    continue;
                }
                // Passes the message to the dispatcher so `receive` runs on the environment's
                // thread, not on this reader thread.
                later([receive, message = std::move(message)] { receive(message); });
            }
        }
    });
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64(const std::string& bytes)
{
    std::string out;
    std::size_t index = 0;
    // Each full 3-byte group becomes 4 characters: for "Man", value is 0x4D616E, whose 6-bit
    // fields 19, 22, 5, 46 give "TWFu".
    for (; index + 2 < bytes.size(); index += 3) {
        const unsigned value = (static_cast<unsigned char>(bytes[index]) << 16)
            | (static_cast<unsigned char>(bytes[index + 1]) << 8) | static_cast<unsigned char>(bytes[index + 2]);
        out += kAlphabet[(value >> 18) & 63];
        out += kAlphabet[(value >> 12) & 63];
        out += kAlphabet[(value >> 6) & 63];
        out += kAlphabet[value & 63];
    }
    // One leftover byte yields two characters plus "==", two leftover bytes yield three characters
    // plus "=".
    const std::size_t left = bytes.size() - index;
    if (left > 0) {
        unsigned value = static_cast<unsigned char>(bytes[index]) << 16;
        if (left == 2)
            value |= static_cast<unsigned char>(bytes[index + 1]) << 8;
        out += kAlphabet[(value >> 18) & 63];
        out += kAlphabet[(value >> 12) & 63];
        out += left == 2 ? kAlphabet[(value >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string unbase64(const std::string& text)
{
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const char* found = std::strchr(kAlphabet, c);
        // Padding and characters outside the alphabet are skipped, not rejected; the '\0' test is
        // needed because `strchr` finds the terminator.
        if (c == '=' || found == nullptr || c == '\0')
            continue;
        value = (value << 6) | static_cast<unsigned>(found - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace standin
