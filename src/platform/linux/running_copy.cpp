#include "platform/linux/running_copy.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <system_error>

#include "platform/linux/file_head.h"
#include "platform/linux/process_facts.h"
#include "platform/linux/window_raise.h"

namespace quill::linux_desktop {

namespace {

namespace fs = std::filesystem;

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

fs::path resolved_path(const fs::path& file)
{
    std::error_code error;
    auto real = fs::canonical(file, error);
    return error ? file : real;
}

// The process GIO started from the entry itself, not a program that one started in turn (a
// terminal opened from a file manager inherits the file manager's mark).
bool started_from_entry(std::uint32_t pid, const fs::path& entry)
{
    auto marked = process_environment_value(pid, "GIO_LAUNCHED_DESKTOP_FILE");
    if (!marked || fs::path(*marked) != entry)
        return false;
    auto started_pid = process_environment_value(pid, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    if (!started_pid)
        return true;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(started_pid->data(), started_pid->data() + started_pid->size(), value);
    return error == std::errc {} && value == pid;
}

bool runs_script(std::uint32_t pid, const fs::path& script, const fs::path& real_script)
{
    auto arguments = process_arguments(pid);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].starts_with('/'))
            continue;
        fs::path argument(arguments[i]);
        if (argument == script || argument == real_script || resolved_path(argument) == real_script)
            return true;
    }
    return false;
}

// Whether the process is an interpreter running a script file: its first argument that is no option
// names a file that starts with "#!" (how the kernel starts a script) or carries a script language's
// extension (as "python3 /opt/app/gui.py" in a menu entry). Such a process is that script, not a copy
// of the interpreter someone chose to open.
bool runs_script_file(std::uint32_t pid)
{
    constexpr std::string_view script_extensions[]
        = { ".py", ".pl", ".rb", ".js", ".mjs", ".sh", ".lua", ".php", ".tcl" };
    auto arguments = process_arguments(pid);
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].starts_with('-'))
            continue;
        fs::path file(arguments[i]);
        if (file.is_relative())
            file = fs::path("/proc") / std::to_string(pid) / "cwd" / file;
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            return false;
        auto extension = file.extension().string();
        if (std::ranges::find(script_extensions, extension) != std::end(script_extensions))
            return true;
        auto head = read_file_head(file, 2);
        return head && head->starts_with("#!");
    }
    return false;
}

std::set<std::uint32_t> processes_of(const RunningItemSigns& signs)
{
    std::set<std::uint32_t> found;
    if (!signs.entry && !signs.program && !signs.script)
        return found;
    auto real_program = signs.program ? std::optional<fs::path>(resolved_path(*signs.program)) : std::nullopt;
    auto real_script = signs.script ? std::optional<fs::path>(resolved_path(*signs.script)) : std::nullopt;
    for (auto pid : live_process_ids()) {
        if (signs.entry && started_from_entry(pid, *signs.entry)) {
            found.insert(pid);
            continue;
        }
        if (real_program) {
            if (auto program = process_program(pid); program && *program == *real_program && !runs_script_file(pid)) {
                found.insert(pid);
                continue;
            }
        }
        if (real_script && runs_script(pid, *signs.script, *real_script))
            found.insert(pid);
    }
    return found;
}

} // namespace

bool raise_running_copy(const RunningItemSigns& signs)
{
    auto processes = processes_of(signs);
    if (processes.empty() && signs.window_class.empty())
        return false;
    return raise_first_window([&](const WindowFacts& window) {
        if (window.pid && processes.contains(*window.pid))
            return true;
        return !signs.window_class.empty()
            && (equal_ignoring_ascii_case(window.class_name, signs.window_class)
                || equal_ignoring_ascii_case(window.instance_name, signs.window_class));
    });
}

} // namespace quill::linux_desktop
