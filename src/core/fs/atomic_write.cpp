#include "core/fs/atomic_write.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace quill {

namespace {

std::string system_error_text(int error)
{
    return std::generic_category().message(error);
}

#ifdef _WIN32
// Windows files carry no owner-only mode bits; the per-user folders they go to restrict access.
int open_exclusive(const std::filesystem::path& p, bool /*owner_only*/ = false)
{
    return ::_wopen(p.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int write_some(int fd, const char* data, std::size_t size)
{
    return ::_write(fd, data, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
int flush_to_disk(int fd)
{
    return ::_commit(fd);
}
int close_file(int fd)
{
    return ::_close(fd);
}
int process_id()
{
    return ::_getpid();
}
#else
int open_exclusive(const std::filesystem::path& p, bool owner_only = false)
{
    // O_NOFOLLOW: in a shared folder such as /tmp a planted link must not redirect the write.
    return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, owner_only ? 0600 : 0644);
}
ssize_t write_some(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}
int flush_to_disk(int fd)
{
    return ::fsync(fd);
}
int close_file(int fd)
{
    return ::close(fd);
}
int process_id()
{
    return ::getpid();
}
#endif

std::filesystem::path temporary_name_beside(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter { 0 };
    // Joined as paths, not as narrow text: on Windows a file name outside the system's code page
    // has no narrow form.
    std::filesystem::path name = ".";
    name += target.filename();
    name += "." + std::to_string(process_id()) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
    return target.parent_path() / name;
}

// Writes every byte, retrying interrupted writes; answers errno on failure, 0 on success.
int write_all(int fd, std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        auto n = write_some(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

Status write_new_private_file(const std::filesystem::path& file, std::string_view bytes)
{
    int fd = open_exclusive(file, true);
    if (fd < 0)
        return fail(system_error_text(errno));
    int error = write_all(fd, bytes);
    if (close_file(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return fail(system_error_text(error));
    }
    return {};
}

Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes, Durability durability)
{
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = temporary_name_beside(target);
        fd = open_exclusive(temporary);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(system_error_text(errno));

    auto abandon = [&](int error) {
        close_file(fd);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(system_error_text(error));
    };

    if (int error = write_all(fd, bytes); error != 0)
        return abandon(error);
    if (durability == Durability::Flushed && flush_to_disk(fd) != 0)
        return abandon(errno);
    if (close_file(fd) != 0) {
        int error = errno;
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(system_error_text(error));
    }

    std::error_code renamed;
    std::filesystem::rename(temporary, target, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(renamed.message());
    }
    return {};
}

} // namespace quill
