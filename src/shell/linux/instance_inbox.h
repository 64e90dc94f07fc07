#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glib.h>

namespace quill::linux_shell {

// Takes the command lines that later starts of the program send to the running one. Any process of
// this user can connect, so nothing a peer does may cost the launcher more than a bounded amount:
// at most `max_peers` connections are read at once (the rest wait in the kernel's queue), a peer
// that has not sent its line within `idle_limit` is dropped, and when accepting fails (out of
// descriptors) the endpoint rests instead of retrying at once on a socket that stays readable.
class InstanceInbox {
public:
    struct Limits {
        std::size_t max_peers = 8;
        std::chrono::milliseconds idle_limit { 2000 };
        std::chrono::milliseconds first_rest { 50 };
        std::chrono::milliseconds longest_rest { 2000 };
    };
    using LineHandler = std::function<void(std::string_view line)>;

    // Serves `listen_fd` (non-blocking, listening) on `context` (null: the default main context).
    // `on_line` runs on that context's thread with each complete line, without its line break.
    InstanceInbox(int listen_fd, LineHandler on_line, GMainContext* context = nullptr);
    InstanceInbox(int listen_fd, LineHandler on_line, Limits limits, GMainContext* context = nullptr);
    ~InstanceInbox();
    InstanceInbox(const InstanceInbox&) = delete;
    InstanceInbox& operator=(const InstanceInbox&) = delete;

    [[nodiscard]] std::size_t open_peers() const { return peers_.size(); }
    [[nodiscard]] std::size_t accept_failures() const { return accept_failures_; }

private:
    struct Peer;
    static gboolean on_listen_ready(gint fd, GIOCondition condition, gpointer self);
    static gboolean on_peer_ready(gint fd, GIOCondition condition, gpointer peer);
    static gboolean on_peer_idle(gpointer peer);
    static gboolean on_rest_over(gpointer self);

    void accept_ready();
    void read_peer(Peer& peer);
    void drop_peer(Peer& peer);
    void watch_listening();
    void stop_watching_listening();
    void rest();

    int listen_fd_;
    LineHandler on_line_;
    Limits limits_;
    GMainContext* context_;
    GSource* listen_source_ = nullptr;
    GSource* rest_source_ = nullptr;
    std::chrono::milliseconds next_rest_;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::size_t accept_failures_ = 0;
    bool closing_ = false;
};

} // namespace quill::linux_shell
