#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/startup/desktop_shell.h"
#include "core/result.h"

namespace quill::linux_shell {

// The one running instance of this user: a lock file and a listening Unix socket in the user's
// private runtime folder. The kernel drops the lock however the process ends; a socket file left
// by a killed run is replaced by the next instance.
class SingleInstance {
public:
    // This process as the one instance, or null when another one of this user holds the lock.
    static Result<std::unique_ptr<SingleInstance>> take();

    SingleInstance(int lock_fd, int listen_fd);
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    ~SingleInstance();

    // Accepted connections from this user's processes; each carries one command line.
    [[nodiscard]] int listening_socket() const { return listen_fd_; }

private:
    int lock_fd_;
    int listen_fd_;
};

// The argument that names a command for the running instance ("--toggle", ...), and the word sent.
std::optional<InstanceCommand> instance_command_for_argument(std::string_view argument);
std::optional<InstanceCommand> instance_command_for_word(std::string_view word);
std::string_view instance_command_word(InstanceCommand command);

// Hands the command to the running instance; waits a moment for one that is still starting.
Status send_to_running_instance(InstanceCommand command);

} // namespace quill::linux_shell
