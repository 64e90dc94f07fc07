#include "platform/linux/file_head.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/catalogue/catalogue_files.h"

namespace quill::linux_desktop {

namespace {

std::string system_text(int error)
{
    return std::generic_category().message(error);
}

} // namespace

Result<std::string> read_file_head(const std::filesystem::path& file, std::size_t limit)
{
    if (catalogue::is_catalogue_file_name(file.filename().native()))
        return fail("the catalogue's own files are never read here");
    // Non-blocking so that opening a FIFO cannot hang; the type is then checked on what was opened.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fail(system_text(errno));
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    // Grown as it fills, so a generous limit costs nothing for the usual small file.
    constexpr std::size_t chunk = std::size_t { 64 } * 1024;
    std::string bytes;
    while (bytes.size() < limit) {
        auto filled = bytes.size();
        bytes.resize(filled + std::min(chunk, limit - filled));
        auto n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) {
            bytes.resize(filled);
            continue;
        }
        if (n < 0) {
            int error = errno;
            ::close(fd);
            return fail(system_text(error));
        }
        bytes.resize(filled + static_cast<std::size_t>(n));
        if (n == 0)
            break;
    }
    ::close(fd);
    return bytes;
}

} // namespace quill::linux_desktop
