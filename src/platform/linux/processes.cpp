#include <charconv>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/linux/linux_platform_impl.h"
#include "platform/linux/window_raise.h"

namespace quill {

namespace {

std::optional<std::uint32_t> process_id_of(std::string_view name)
{
    std::uint32_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc {} || end != name.data() + name.size() || pid == 0)
        return std::nullopt;
    return pid;
}

// A process that has ended but whose parent has not collected it yet (or that is being torn down)
// runs nothing any more.
bool has_ended(const std::filesystem::path& process_dir)
{
    std::ifstream stat(process_dir / "stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // "pid (name) S ...": the name may hold spaces and brackets, the state follows the last ")".
    auto name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size())
        return true;
    char state = line[name_end + 2];
    return state == 'Z' || state == 'X';
}

// The program file's name; for processes whose program link we may not read (other users',
// kernel threads) the short name the kernel keeps instead.
std::optional<std::string> executable_name_of(const std::filesystem::path& process_dir)
{
    std::error_code error;
    auto program = std::filesystem::read_symlink(process_dir / "exe", error);
    if (!error) {
        std::string name = program.filename().string();
        constexpr std::string_view deleted = " (deleted)";
        if (name.ends_with(deleted))
            name.resize(name.size() - deleted.size());
        return name;
    }
    std::ifstream comm(process_dir / "comm");
    std::string name;
    if (!std::getline(comm, name))
        return std::nullopt;
    return name;
}

} // namespace

std::optional<std::vector<ProcessEntry>> LinuxPlatform::running_processes()
{
    std::error_code error;
    std::filesystem::directory_iterator entries("/proc", error);
    if (error)
        return std::nullopt;
    std::vector<ProcessEntry> processes;
    for (const auto& entry : entries) {
        auto pid = process_id_of(entry.path().filename().native());
        if (!pid || has_ended(entry.path()))
            continue;
        if (auto name = executable_name_of(entry.path()))
            processes.push_back({ *pid, std::move(*name) });
    }
    return processes;
}

void LinuxPlatform::bring_to_front(std::uint32_t pid)
{
    linux_desktop::raise_first_window_of(pid);
}

} // namespace quill
