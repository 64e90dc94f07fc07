#include "shell/linux/instance_inbox.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quill::linux_shell {

namespace {

// A command word and its line break; anything longer is no command of ours.
constexpr std::size_t kLongestLine = 64;

GSource* attach(GSource* source, GSourceFunc callback, gpointer data, GMainContext* context)
{
    g_source_set_callback(source, callback, data, nullptr);
    g_source_attach(source, context);
    return source;
}

void release(GSource*& source)
{
    if (source == nullptr)
        return;
    g_source_destroy(source);
    g_source_unref(source);
    source = nullptr;
}

guint milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<guint>(std::max<std::chrono::milliseconds::rep>(duration.count(), 1));
}

} // namespace

struct InstanceInbox::Peer {
    InstanceInbox* inbox = nullptr;
    int fd = -1;
    GSource* readable = nullptr;
    GSource* idle = nullptr;
    std::string received;
};

InstanceInbox::InstanceInbox(int listen_fd, LineHandler on_line, GMainContext* context)
    : InstanceInbox(listen_fd, std::move(on_line), Limits {}, context)
{
}

InstanceInbox::InstanceInbox(int listen_fd, LineHandler on_line, Limits limits, GMainContext* context)
    : listen_fd_(listen_fd)
    , on_line_(std::move(on_line))
    , limits_(limits)
    , context_(context)
    , next_rest_(limits.first_rest)
{
    watch_listening();
}

InstanceInbox::~InstanceInbox()
{
    closing_ = true;
    stop_watching_listening();
    release(rest_source_);
    while (!peers_.empty())
        drop_peer(*peers_.back());
}

void InstanceInbox::watch_listening()
{
    if (closing_ || listen_source_ != nullptr || rest_source_ != nullptr || peers_.size() >= limits_.max_peers)
        return;
    listen_source_ = attach(g_unix_fd_source_new(listen_fd_, G_IO_IN), G_SOURCE_FUNC(on_listen_ready), this, context_);
}

void InstanceInbox::stop_watching_listening()
{
    release(listen_source_);
}

gboolean InstanceInbox::on_listen_ready(gint, GIOCondition, gpointer self)
{
    static_cast<InstanceInbox*>(self)->accept_ready();
    // accept_ready() decides whether the watch stays; it has already released it when it does not.
    return G_SOURCE_CONTINUE;
}

void InstanceInbox::accept_ready()
{
    while (peers_.size() < limits_.max_peers) {
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED)
                return;
            // Out of descriptors or memory: the socket stays readable, and trying again at once would
            // spin. Rest, longer each time it happens again.
            ++accept_failures_;
            rest();
            return;
        }
        next_rest_ = limits_.first_rest;
        ucred peer_credentials {};
        socklen_t length = sizeof(peer_credentials);
        // The endpoint's folder admits only this user; the peer is checked all the same, so no other
        // account's process can steer us.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer_credentials, &length) != 0
            || peer_credentials.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->inbox = this;
        peer->fd = fd;
        peer->readable = attach(g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR)),
            G_SOURCE_FUNC(on_peer_ready), peer.get(), context_);
        peer->idle = attach(g_timeout_source_new(milliseconds(limits_.idle_limit)), on_peer_idle, peer.get(), context_);
        peers_.push_back(std::move(peer));
    }
    // Full: the next connections wait in the kernel's queue until a peer goes.
    stop_watching_listening();
}

void InstanceInbox::rest()
{
    stop_watching_listening();
    release(rest_source_);
    rest_source_ = attach(g_timeout_source_new(milliseconds(next_rest_)), on_rest_over, this, context_);
    next_rest_ = std::min(next_rest_ * 2, limits_.longest_rest);
}

gboolean InstanceInbox::on_rest_over(gpointer self)
{
    auto& inbox = *static_cast<InstanceInbox*>(self);
    // The source is dispatching: unref it here and let GLib remove it by the return value.
    g_source_unref(inbox.rest_source_);
    inbox.rest_source_ = nullptr;
    inbox.watch_listening();
    return G_SOURCE_REMOVE;
}

gboolean InstanceInbox::on_peer_ready(gint, GIOCondition, gpointer data)
{
    auto& peer = *static_cast<Peer*>(data);
    peer.inbox->read_peer(peer);
    return G_SOURCE_CONTINUE;
}

gboolean InstanceInbox::on_peer_idle(gpointer data)
{
    auto& peer = *static_cast<Peer*>(data);
    peer.inbox->drop_peer(peer);
    return G_SOURCE_REMOVE;
}

void InstanceInbox::read_peer(Peer& peer)
{
    char chunk[kLongestLine];
    auto received = ::recv(peer.fd, chunk, sizeof chunk, 0);
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (received > 0)
        peer.received.append(chunk, static_cast<std::size_t>(received));
    auto end = peer.received.find('\n');
    bool finished = end != std::string::npos || received <= 0;
    if (!finished && peer.received.size() <= kLongestLine)
        return;
    // A line, or what came before the peer hung up; an overlong text is no command and is dropped.
    std::string line = peer.received.substr(0, end);
    bool deliver = !line.empty() && line.size() <= kLongestLine;
    drop_peer(peer);
    if (deliver)
        on_line_(line);
}

void InstanceInbox::drop_peer(Peer& peer)
{
    release(peer.readable);
    release(peer.idle);
    ::close(peer.fd);
    std::erase_if(peers_, [&peer](const std::unique_ptr<Peer>& open) { return open.get() == &peer; });
    watch_listening();
}

} // namespace quill::linux_shell
