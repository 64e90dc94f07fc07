#include "core/fs/atomic_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/text/path_text.h"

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
// Windows keeps no owner-only bits to carry over.
bool is_private_file(const std::filesystem::path& /*target*/)
{
    return false;
}
void take_mode_of(int /*fd*/, const std::filesystem::path& /*target*/) { }
// Renames are journalled by NTFS itself; there is no folder handle to flush.
void flush_folder_of(const std::filesystem::path& /*target*/) { }
// Without a cheap liveness check, a temporary file counts as abandoned once it is a minute old: a
// save takes milliseconds.
bool writer_is_gone(int /*pid*/, const std::filesystem::path& file)
{
    std::error_code error;
    auto written = std::filesystem::last_write_time(file, error);
    return !error && std::filesystem::file_time_type::clock::now() - written > std::chrono::minutes(1);
}
// Windows refuses to rename over a file that anyone has open, whatever share mode the reader
// asked for, and the runtime reports that as "permission denied" (or, for the sharing errors it
// does not name, as an I/O error). Readers hold the file only while they copy it into memory, so
// the rename is tried again for a while; a target that stays refused, read-only say, still fails
// after about two seconds.
std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    using namespace std::chrono_literals;
    auto give_up = std::chrono::steady_clock::now() + 2s;
    auto pause = 1ms;
    while (true) {
        std::error_code renamed;
        std::filesystem::rename(from, to, renamed);
        bool refused = renamed == std::errc::permission_denied || renamed == std::errc::io_error;
        if (!refused || std::chrono::steady_clock::now() >= give_up)
            return renamed;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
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
// Whether `target` is a regular file only its owner may read: its replacement is created that way,
// so it is never readable by others, not even for the moment before its mode is set or after a kill.
bool is_private_file(const std::filesystem::path& target)
{
    struct stat existing { };
    return ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) && (existing.st_mode & 077) == 0;
}
// The new file takes the mode of the one it replaces.
void take_mode_of(int fd, const std::filesystem::path& target)
{
    struct stat existing { };
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        static_cast<void>(::fchmod(fd, existing.st_mode & 07777));
}
// A rename is only durable once the folder that holds the name reaches the disk.
void flush_folder_of(const std::filesystem::path& target)
{
    auto folder = target.parent_path();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    static_cast<void>(::fsync(fd));
    ::close(fd);
}
bool writer_is_gone(int pid, const std::filesystem::path& /*file*/)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}
// POSIX renames over open files; readers keep the old contents.
std::error_code rename_over(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code renamed;
    std::filesystem::rename(from, to, renamed);
    return renamed;
}
#endif

// The temporary files of `target` are named ".<name>.<pid>.<n>.tmp".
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

// The process id in a temporary name of `target`'s, or nothing when `candidate` is not one.
std::optional<int> writer_of_temporary(const std::string& target_name, const std::string& candidate)
{
    std::string prefix = "." + target_name + ".";
    std::string_view rest(candidate);
    if (!rest.starts_with(prefix) || !rest.ends_with(".tmp"))
        return std::nullopt;
    rest.remove_prefix(prefix.size());
    rest.remove_suffix(4);
    auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size())
        return std::nullopt;
    auto counter = rest.substr(dot + 1);
    if (counter.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int pid = 0;
    auto digits = rest.substr(0, dot);
    auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || pid <= 0)
        return std::nullopt;
    return pid;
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
        fd = open_exclusive(temporary, is_private_file(target));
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

    take_mode_of(fd, target);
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

    if (auto renamed = rename_over(temporary, target)) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(renamed.message());
    }
    if (durability == Durability::Flushed)
        flush_folder_of(target);
    return {};
}

namespace {

// The target a temporary name ".<target>.<pid>.<n>.tmp" was written for, or nothing.
std::optional<std::string> target_of_temporary(const std::string& candidate)
{
    std::string_view rest(candidate);
    if (!rest.starts_with('.') || !rest.ends_with(".tmp"))
        return std::nullopt;
    rest.remove_prefix(1);
    rest.remove_suffix(4);
    auto counter_dot = rest.rfind('.');
    if (counter_dot == std::string_view::npos || counter_dot == 0)
        return std::nullopt;
    auto pid_dot = rest.rfind('.', counter_dot - 1);
    if (pid_dot == std::string_view::npos || pid_dot == 0)
        return std::nullopt;
    std::string target(rest.substr(0, pid_dot));
    if (!writer_of_temporary(target, candidate))
        return std::nullopt;
    return target;
}

} // namespace

int remove_abandoned_temporary_files_in(
    const std::filesystem::path& folder, const std::function<bool(std::string_view target_name)>& is_target)
{
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? std::filesystem::path(".") : folder, error);
    if (error)
        return 0;
    for (const auto& entry : entries) {
        auto name = path_text(entry.path().filename());
        auto target = target_of_temporary(name);
        if (!target || !is_target(*target))
            continue;
        auto pid = writer_of_temporary(*target, name);
        if (!pid || *pid == process_id() || !writer_is_gone(*pid, entry.path()))
            continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && std::filesystem::remove(entry.path(), ignored))
            ++removed;
    }
    return removed;
}

int remove_abandoned_temporary_files(const std::filesystem::path& target)
{
    auto target_name = path_text(target.filename());
    return remove_abandoned_temporary_files_in(
        target.parent_path(), [&](std::string_view name) { return name == target_name; });
}

} // namespace quill
