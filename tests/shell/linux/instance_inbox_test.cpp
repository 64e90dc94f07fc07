#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "shell/linux/instance_inbox.h"
#include "shell/linux/single_instance.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace quill::linux_shell {
namespace {

using namespace std::chrono_literals;

// The instance endpoint of a private runtime folder, served by an inbox on a main context that the
// test iterates itself, so the inbox is only ever touched from the test's thread.
struct Endpoint {
    testing::TempDir runtime;
    testing::ScopedEnvironment environment;
    std::unique_ptr<SingleInstance> instance;
    GMainContext* context = g_main_context_new();

    Endpoint()
    {
        environment.set("XDG_RUNTIME_DIR", runtime.path().string());
        auto taken = SingleInstance::take();
        EXPECT_TRUE(taken.has_value()) << (taken ? "" : taken.error());
        if (taken)
            instance = std::move(*taken);
    }
    ~Endpoint() { g_main_context_unref(context); }
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    [[nodiscard]] std::string socket_path() const
    {
        return (runtime.path() / "quillmere" / "instance.socket").string();
    }

    void iterate_for(std::chrono::milliseconds span, const std::function<void()>& after_each = {})
    {
        auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            while (g_main_context_iteration(context, FALSE)) {
                if (after_each)
                    after_each();
            }
            std::this_thread::sleep_for(2ms);
        }
    }
};

// A connection that says nothing; -1 when the kernel's queue is full.
int idle_connection(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Runs the real client on a thread of its own; the answer arrives through the future, or never when
// the client hangs (the thread is then left behind rather than joined).
std::future<Status> send_in_background(InstanceCommand command)
{
    auto promise = std::make_shared<std::promise<Status>>();
    auto answer = promise->get_future();
    std::thread([promise, command] { promise->set_value(send_to_running_instance(command)); }).detach();
    return answer;
}

TEST(InstanceInbox, IdlePeersAreBoundedAndDroppedWhileACommandStillGetsThrough)
{
    Endpoint endpoint;
    ASSERT_TRUE(endpoint.instance);
    std::vector<std::string> lines;
    InstanceInbox::Limits limits;
    limits.max_peers = 4;
    limits.idle_limit = 150ms;
    InstanceInbox inbox(
        endpoint.instance->listening_socket(), [&lines](std::string_view line) { lines.emplace_back(line); }, limits,
        endpoint.context);

    // A flood of silent peers, more than the inbox reads at once and more than the kernel queues.
    std::vector<int> idle;
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (int fd = idle_connection(endpoint.socket_path()); fd >= 0)
            idle.push_back(fd);
    }
    ASSERT_GE(idle.size(), 8U);

    auto sent = send_in_background(InstanceCommand::Toggle);
    std::size_t most_peers = 0;
    auto until = std::chrono::steady_clock::now() + 8s;
    while (lines.empty() && std::chrono::steady_clock::now() < until)
        endpoint.iterate_for(10ms, [&] { most_peers = std::max(most_peers, inbox.open_peers()); });

    ASSERT_EQ(sent.wait_for(5s), std::future_status::ready) << "the client never finished";
    EXPECT_TRUE(sent.get().has_value());
    EXPECT_EQ(lines, std::vector<std::string> { "toggle" });
    EXPECT_LE(most_peers, limits.max_peers);

    // The silent peers that were taken in are hung up on once their time is up.
    endpoint.iterate_for(400ms);
    int hung_up = 0;
    for (int fd : idle) {
        char byte = 0;
        if (::recv(fd, &byte, 1, MSG_DONTWAIT) == 0)
            ++hung_up;
        ::close(fd);
    }
    EXPECT_GE(hung_up, static_cast<int>(limits.max_peers));
}

TEST(InstanceInbox, OverlongOrUnfinishedTextIsNoCommand)
{
    Endpoint endpoint;
    ASSERT_TRUE(endpoint.instance);
    std::vector<std::string> lines;
    InstanceInbox inbox(
        endpoint.instance->listening_socket(), [&lines](std::string_view line) { lines.emplace_back(line); },
        endpoint.context);

    for (const std::string& text : { std::string(200, 'x'), std::string("show"), std::string("quit\nextra") }) {
        int fd = idle_connection(endpoint.socket_path());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
        ::close(fd);
        endpoint.iterate_for(50ms);
    }
    // "show" came without its line break before the peer hung up: it is still the whole message.
    EXPECT_EQ(lines, (std::vector<std::string> { "show", "quit" }));
}

TEST(InstanceClient, GivesUpWhenTheInstanceNeverTakesTheConnection)
{
    Endpoint endpoint;
    ASSERT_TRUE(endpoint.instance);
    // Nobody accepts: fill the kernel's queue.
    std::vector<int> queued;
    for (int fd = idle_connection(endpoint.socket_path()); fd >= 0; fd = idle_connection(endpoint.socket_path()))
        queued.push_back(fd);

    auto sent = send_in_background(InstanceCommand::Toggle);
    ASSERT_EQ(sent.wait_for(10s), std::future_status::ready) << "the client hung on a full endpoint";
    EXPECT_FALSE(sent.get().has_value());
    for (int fd : queued)
        ::close(fd);
}

TEST(InstanceInbox, RestsWhenAcceptingFailsInsteadOfSpinning)
{
    Endpoint endpoint;
    ASSERT_TRUE(endpoint.instance);
    std::vector<std::string> lines;
    InstanceInbox::Limits limits;
    limits.first_rest = 50ms;
    limits.longest_rest = 400ms;
    InstanceInbox inbox(
        endpoint.instance->listening_socket(), [&lines](std::string_view line) { lines.emplace_back(line); }, limits,
        endpoint.context);
    int waiting = idle_connection(endpoint.socket_path());
    ASSERT_GE(waiting, 0);

    // Use up this process's descriptors so that accepting fails, as it does for a launcher flooded
    // up to its limit.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    lowered.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<int> spent;
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0))
        spent.push_back(fd);

    endpoint.iterate_for(600ms);
    auto failures = inbox.accept_failures();

    for (int fd : spent)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_GE(failures, 1U);
    // 50 + 100 + 200 + 400 ms of rest fill the time: a handful of tries, not thousands.
    EXPECT_LE(failures, 8U);

    // With descriptors to spare again the waiting peer is served.
    ASSERT_EQ(::send(waiting, "show\n", 5, MSG_NOSIGNAL), 5);
    endpoint.iterate_for(600ms);
    EXPECT_EQ(lines, std::vector<std::string> { "show" });
    ::close(waiting);
}

} // namespace
} // namespace quill::linux_shell
