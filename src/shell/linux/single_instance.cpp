#include "shell/linux/single_instance.h"

#include <cstddef>
#include <cstring>
#include <string_view>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quill::linux_shell {

bool take_single_instance_guard()
{
    constexpr std::string_view kName = "Global\\TarnwickLauncher_SI";
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A leading NUL byte puts the name in the abstract namespace: no file, nothing left behind.
    std::memcpy(address.sun_path + 1, kName.data(), kName.size());
    auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + kName.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return false;
    }
    return true; // held, deliberately never closed
}

} // namespace quill::linux_shell
