/*
 * Implements the same socket calls on Winsock. Winsock lengths are int, so send and receive cap
 * each call at INT_MAX bytes. Failures are reported with Winsock error codes, and sockets are kept
 * from being inherited by programs the bridge launches.
 */
#include <algorithm>
#include <climits>
#include <string>

#include <winsock2.h>
#include <ws2tcpip.h>

#include "test_bridge/socket_io.h"

namespace quill::bridge {

namespace {

SOCKET native(SocketHandle socket)
{
    return static_cast<SOCKET>(socket);
}

std::string failure(std::string_view call)
{
    return std::string(call) + ": Winsock error " + std::to_string(::WSAGetLastError());
}

} // namespace

Status start_sockets()
{
    WSADATA data {};
    // Asks for Winsock 2.2; WSAStartup returns its error code directly rather than through
    // WSAGetLastError.
    if (int error = ::WSAStartup(MAKEWORD(2, 2), &data); error != 0)
        return fail("WSAStartup: Winsock error " + std::to_string(error));
    return {};
}

Result<Listener> listen_on_loopback()
{
    // WSA_FLAG_NO_HANDLE_INHERIT: programs the bridge launches must not hold its sockets, as with
    // SOCK_CLOEXEC on POSIX.
    SOCKET socket = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET)
        return fail(failure("socket"));
    // Without this, Windows lets another socket bind the same port over ours.
    BOOL exclusive = TRUE;
    ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof address;
    const char* failed = nullptr;
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        failed = "bind";
    else if (::listen(socket, 64) != 0)
        failed = "listen";
    else if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        failed = "getsockname";
    if (failed) {
        // The error text is read before closesocket, which could change the last error.
        auto text = failure(failed);
        ::closesocket(socket);
        return fail(text);
    }
    return Listener { static_cast<SocketHandle>(socket), ntohs(address.sin_port) };
}

Readiness wait_readable(SocketHandle socket, std::chrono::milliseconds timeout)
{
    WSAPOLLFD waiting {};
    waiting.fd = native(socket);
    waiting.events = POLLRDNORM;
    // POLLRDNORM covers both incoming data and pending connections, so the same wait serves the
    // listener; SOCKET_ERROR is reported as Failed.
    int ready = ::WSAPoll(&waiting, 1, static_cast<INT>(timeout.count()));
    if (ready == SOCKET_ERROR)
        return Readiness::Failed;
    return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
}

SocketHandle accept_connection(SocketHandle listener)
{
    // accept takes no no-inherit flag, so after a successful accept the handle's inherit flag is
    // cleared.
    SOCKET socket = ::accept(native(listener), nullptr, nullptr);
    if (socket == INVALID_SOCKET)
        return kNoSocket;
    ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    return static_cast<SocketHandle>(socket);
}

bool send_all(SocketHandle socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // A string longer than INT_MAX bytes goes out in several calls; each pass sends what
        // remains after the bytes already taken.
        int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
        int sent = ::send(native(socket), bytes.data(), chunk, 0);
        if (sent == SOCKET_ERROR)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

long receive_some(SocketHandle socket, char* buffer, std::size_t size)
{
    int wanted = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
    int received = ::recv(native(socket), buffer, wanted, 0);
    // SOCKET_ERROR becomes -1 so callers see the header's negative failure, and 0 still means the
    // peer closed.
    return received == SOCKET_ERROR ? -1 : received;
}

void stop_sending(SocketHandle socket)
{
    ::shutdown(native(socket), SD_SEND);
}

void close_socket(SocketHandle socket)
{
    ::closesocket(native(socket));
}

} // namespace quill::bridge
