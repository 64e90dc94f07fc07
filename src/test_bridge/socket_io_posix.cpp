/*
 * Implements the bridge's socket calls on POSIX sockets, working on the descriptor held in a
 * SocketHandle. poll, send and recv are retried when a signal cuts them short. Descriptors are
 * made close-on-exec so that launched programs do not inherit them.
 */
#include <cerrno>
#include <system_error>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "test_bridge/socket_io.h"

namespace quill::bridge {

namespace {

int fd_of(SocketHandle socket)
{
    return static_cast<int>(socket);
}

std::string failure(std::string_view call)
{
    // Must run before anything else touches errno, since it reads the message of the last failure.
    return std::string(call) + ": " + std::generic_category().message(errno);
}

} // namespace

Status start_sockets()
{
    return {};
}

Result<Listener> listen_on_loopback()
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail(failure("socket"));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname then reads back the port it picked, converted
    // from network byte order.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    const char* failed = nullptr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        failed = "bind";
    else if (::listen(fd, 64) != 0)
        failed = "listen";
    else if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        failed = "getsockname";
    if (failed) {
        // The text is taken before close, which could overwrite errno.
        auto text = failure(failed);
        ::close(fd);
        return fail(text);
    }
    return Listener { fd, ntohs(address.sin_port) };
}

Readiness wait_readable(SocketHandle socket, std::chrono::milliseconds timeout)
{
    pollfd waiting { fd_of(socket), POLLIN, 0 };
    int ready = 0;
    // A retry after a signal waits the full timeout again.
    do
        ready = ::poll(&waiting, 1, static_cast<int>(timeout.count()));
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
        return Readiness::Failed;
    return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
}

SocketHandle accept_connection(SocketHandle listener)
{
    int fd = ::accept4(fd_of(listener), nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? kNoSocket : fd;
}

bool send_all(SocketHandle socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; short writes
        // loop on the rest.
        auto sent = ::send(fd_of(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

long receive_some(SocketHandle socket, char* buffer, std::size_t size)
{
    ssize_t received = 0;
    do
        received = ::recv(fd_of(socket), buffer, size, 0);
    while (received < 0 && errno == EINTR);
    return static_cast<long>(received);
}

void stop_sending(SocketHandle socket)
{
    ::shutdown(fd_of(socket), SHUT_WR);
}

void close_socket(SocketHandle socket)
{
    ::close(fd_of(socket));
}

} // namespace quill::bridge
