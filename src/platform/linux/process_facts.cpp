/*
 * Reads facts about processes from /proc: the ids of live processes, the program link, and the
 * NUL-separated argument and environment files. Unreadable files count as empty or missing, since
 * a process may end between being listed and being read.
 */
#include "platform/linux/process_facts.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/fs/read_whole_file.h"

namespace quill::linux_desktop {

namespace {

namespace fs = std::filesystem;

// Accepts only a whole positive decimal name: "1234" gives 1234, while "self", "12a" and "0" give
// nothing.
std::optional<std::uint32_t> process_id_of(std::string_view name)
{
    std::uint32_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc {} || end != name.data() + name.size() || pid == 0)
        return std::nullopt;
    return pid;
}

fs::path process_dir(std::uint32_t pid)
{
    return fs::path("/proc") / std::to_string(pid);
}

// A process that has ended but whose parent has not collected it yet (or that is being torn down)
// runs nothing any more.
bool has_ended(const fs::path& dir)
{
    // A stat file that is missing or unreadable counts as ended.
    std::ifstream stat(dir / "stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    // "pid (name) S ...": the name may hold spaces and brackets, the state follows the last ")".
    auto name_end = line.rfind(')');
    if (name_end == std::string::npos || name_end + 2 >= line.size())
        return true;
    // For "12 (a) b) S 1" the last ')' is at index 8, so the state at index 10 is 'S'; Z marks a
    // zombie, X a dead process.
    char state = line[name_end + 2];
    return state == 'Z' || state == 'X';
}

// Empty when the process has gone meanwhile.
std::string read_whole(const fs::path& file)
{
    return read_whole_file(file).value_or(std::string());
}

std::vector<std::string> split_at_nul(const std::string& bytes)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // "a\0b\0" gives "a" and "b": a trailing NUL adds no empty part, while "a\0\0b" keeps the
    // empty one in the middle.
    while (start < bytes.size()) {
        auto end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        parts.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

} // namespace

std::vector<std::uint32_t> live_process_ids()
{
    std::vector<std::uint32_t> pids;
    std::error_code error;
    fs::directory_iterator entries("/proc", error);
    // An error while listing ends the loop and returns the ids gathered so far.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        auto pid = process_id_of(entries->path().filename().native());
        if (pid && !has_ended(entries->path()))
            pids.push_back(*pid);
    }
    return pids;
}

std::optional<fs::path> process_program(std::uint32_t pid)
{
    std::error_code error;
    auto program = fs::read_symlink(process_dir(pid) / "exe", error);
    if (error)
        return std::nullopt;
    return program;
}

std::vector<std::string> process_arguments(std::uint32_t pid)
{
    return split_at_nul(read_whole(process_dir(pid) / "cmdline"));
}

std::optional<std::string> process_environment_value(std::uint32_t pid, std::string_view name)
{
    for (auto& variable : split_at_nul(read_whole(process_dir(pid) / "environ"))) {
        // The '=' check keeps "PATH" from matching "PATHS=..."; "PATH=" yields an empty value.
        if (variable.size() > name.size() && variable.starts_with(name) && variable[name.size()] == '=')
            return variable.substr(name.size() + 1);
    }
    return std::nullopt;
}

} // namespace quill::linux_desktop
