/*
 * Makes one process per user the running instance and lets later starts hand it a command. take()
 * finds the endpoint in the private runtime folder and takes a non-blocking exclusive flock on a
 * lock file there. Only after that does it replace the socket path, bind it and listen. The
 * SingleInstance it returns owns both descriptors and closes them when destroyed. A later start
 * gets null from take() and calls send_to_running_instance, which connects to the same path and
 * writes one command word and a newline.
 */
#include "shell/linux/single_instance.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "shell/linux/private_runtime_folder.h"

namespace quill::linux_shell {

namespace {

// Pairs a command with the word that names it, both after "--" on the command line and on the
// socket.
struct NamedCommand {
    InstanceCommand command;
    std::string_view word;
};

// The one table behind the three lookups below; a word or command not in it has no match.
constexpr std::array kCommands {
    NamedCommand { InstanceCommand::Toggle, "toggle" },
    NamedCommand { InstanceCommand::Show, "show" },
    NamedCommand { InstanceCommand::Settings, "settings" },
    NamedCommand { InstanceCommand::Quit, "quit" },
};

Result<sockaddr_un> socket_address(const std::filesystem::path& folder)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = (folder / "instance.socket").string();
    // sun_path must hold the path and its terminating NUL, so with Linux's 108-byte sun_path a
    // 107-character path fits and a 108-character one is refused.
    if (path.size() >= sizeof(address.sun_path))
        return fail("the runtime folder's path is too long for a socket: " + path);
    // Copies size() + 1 bytes so the NUL comes along; the rest stays zero from the
    // value-initialisation above.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

std::string system_error_text(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Where the running instance of this user keeps its lock and listens.
struct InstanceEndpoint {
    std::filesystem::path folder;
    sockaddr_un address;
};

// Both take() and send_to_running_instance go through this, so the two sides agree on one socket
// path; a failure to make or check the runtime folder comes back as its error.
Result<InstanceEndpoint> instance_endpoint()
{
    auto folder = TRY(private_runtime_folder());
    auto address = TRY(socket_address(folder));
    return InstanceEndpoint { std::move(folder), address };
}

} // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::take()
{
    auto endpoint = instance_endpoint();
    if (!endpoint)
        return fail(endpoint.error());
    auto* address = &endpoint->address;
    // O_NOFOLLOW refuses a symbolic link at the lock's name; mode 0600 applies only when the file
    // is created.
    int lock_fd = ::open((endpoint->folder / "instance.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0)
        return fail(system_error_text("cannot open the instance lock"));
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting, and that case is
    // kept apart from other errors.
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        ::close(lock_fd);
        // An empty pointer, not an error, tells the caller that another instance runs and should
        // get the command.
        if (held)
            return std::unique_ptr<SingleInstance>();
        return fail(system_error_text("cannot take the instance lock"));
    }
    // Holding the lock, this process owns the socket's name: one left by a killed run goes.
    ::unlink(address->sun_path);
    // Non-blocking, so accepting on it returns at once when no peer waits.
    int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_fd < 0 || ::bind(listen_fd, reinterpret_cast<sockaddr*>(address), sizeof(*address)) != 0
        || ::listen(listen_fd, 8) != 0) {
        // The error text is taken before close can change errno.
        auto error = system_error_text("cannot listen for commands");
        if (listen_fd >= 0)
            ::close(listen_fd);
        ::close(lock_fd);
        return fail(error);
    }
    // The lock stays held as long as this object lives.
    return std::make_unique<SingleInstance>(lock_fd, listen_fd);
}

SingleInstance::SingleInstance(int lock_fd, int listen_fd)
    : lock_fd_(lock_fd)
    , listen_fd_(listen_fd)
{
}

SingleInstance::~SingleInstance()
{
    ::close(listen_fd_);
    ::close(lock_fd_);
}

std::optional<InstanceCommand> instance_command_for_argument(std::string_view argument)
{
    // Only arguments starting with "--" name commands: "--quit" gives Quit, while "quit" or
    // "-quit" gives nothing.
    if (!argument.starts_with("--"))
        return std::nullopt;
    return instance_command_for_word(argument.substr(2));
}

std::optional<InstanceCommand> instance_command_for_word(std::string_view word)
{
    for (const auto& named : kCommands) {
        if (named.word == word)
            return named.command;
    }
    return std::nullopt;
}

std::string_view instance_command_word(InstanceCommand command)
{
    for (const auto& named : kCommands) {
        if (named.command == command)
            return named.word;
    }
    // A command absent from the table yields an empty word.
    return "";
}

Status send_to_running_instance(InstanceCommand command)
{
    auto endpoint = instance_endpoint();
    if (!endpoint)
        return fail(endpoint.error());
    auto* address = &endpoint->address;
    // Settings, for example, travels as "settings\n", nine bytes.
    std::string line = std::string(instance_command_word(command)) + "\n";
    // The instance takes its lock a moment before it listens, and an instance busy with other peers
    // leaves new ones in the kernel's queue: a start waits a while, never for ever. The socket does not
    // block, so a full queue answers at once and is tried again.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Each attempt uses a fresh socket.
    while (true) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return fail(system_error_text("cannot make a socket"));
        // A non-blocking connect on a Unix socket succeeds or fails at once, for example while
        // nothing listens yet or the queue is full.
        if (::connect(fd, reinterpret_cast<sockaddr*>(address), sizeof(*address)) == 0) {
            // A fresh connection's buffer takes a command word whole.
            auto written = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            ::close(fd);
            // A short or failed send counts as not delivered and is not resent.
            if (written != static_cast<ssize_t>(line.size()))
                return fail(system_error_text("the running instance did not take the command"));
            return {};
        }
        auto error = system_error_text("cannot reach the running instance");
        ::close(fd);
        // With the 50 ms pause this makes about 60 attempts over three seconds before the last
        // error is returned.
        if (std::chrono::steady_clock::now() >= deadline)
            return fail(error);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace quill::linux_shell
