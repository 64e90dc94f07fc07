#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/result.h"

// The few socket calls the bridge makes, over POSIX sockets or Winsock (one source file for each,
// picked by the build), so that the bridge's own logic is written once.
namespace quill::bridge {

// A socket of the system's API: a file descriptor on POSIX, a SOCKET on Windows (both fit).
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Winsock must be started once per process before any other call; POSIX needs nothing.
Status start_sockets();

struct Listener {
    SocketHandle socket = kNoSocket;
    std::uint16_t port = 0;
};
// Listens on 127.0.0.1 at a port the system picks.
Result<Listener> listen_on_loopback();

enum class Readiness { Ready, TimedOut, Failed };
// Waits until `socket` has bytes (or a connection) to take, the peer closed, or `timeout` passed.
Readiness wait_readable(SocketHandle socket, std::chrono::milliseconds timeout);

// A connection from the listen queue, or kNoSocket.
SocketHandle accept_connection(SocketHandle listener);

// Sends every byte; false when the peer went away or the connection failed. Never raises SIGPIPE.
bool send_all(SocketHandle socket, std::string_view bytes);

// Bytes received into `buffer` (at most `size`); 0 when the peer closed, negative on failure.
long receive_some(SocketHandle socket, char* buffer, std::size_t size);

// Announces the end of what this side sends; the peer can still send.
void stop_sending(SocketHandle socket);

void close_socket(SocketHandle socket);

} // namespace quill::bridge
