/*
 * Starts a command as root through pkexec and reports whether the user's authentication let it
 * start. The argument list makes pkexec run /usr/bin/env, which sets the display variables, then a
 * shell that prints a marker line on the stdout pipe and execs the command with its stdout sent to
 * stderr. The caller reads that pipe: the full marker means the program began. A short read or end
 * of file means pkexec stopped first, and its exit status is turned into the reason. After a
 * start, a detached thread reaps the child.
 */
#include "platform/linux/elevated_start.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quill::linux_desktop {

namespace {

// Written by the elevated shell just before it becomes the program: the sign that the
// authentication succeeded. Anything the program itself writes comes after it.
constexpr std::string_view kStartedMarker = "quillmere-elevated-start\n";

std::string take_error_text(GError* error)
{
    // Takes ownership of the GError and frees it, so each failing spawn is reported once; a null
    // error gives a generic message.
    std::string text = error != nullptr ? error->message : "the program could not be started";
    if (error != nullptr)
        g_error_free(error);
    return text;
}

int wait_for(GPid pid)
{
    int status = 0;
    // Retries only when a signal interrupts the wait; the status is read only after the child has
    // ended.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    return status;
}

std::string reason_for(int status)
{
    // The status comes from wait_for and is pkexec's own, since the marker never appeared and the
    // shell never exec'd the command.
    if (WIFEXITED(status)) {
        // pkexec's own codes: 126 when the prompt was dismissed, 127 when not authorised or failing.
        switch (WEXITSTATUS(status)) {
        case 126:
            return "the request for administrator rights was declined (code 126)";
        case 127:
            return "not authorised, or the program could not be run (code 127)";
        default:
            return "pkexec ended with code " + std::to_string(WEXITSTATUS(status));
        }
    }
    if (WIFSIGNALED(status))
        return "pkexec was ended by signal " + std::to_string(WTERMSIG(status));
    return "pkexec ended";
}

} // namespace

Status run_as_administrator(const std::vector<std::string>& command, const std::string& pkexec)
{
    if (command.empty())
        return fail("no program to start");
    // pkexec starts env as its program; env takes the NAME=value words that follow and then runs
    // the shell with the remaining words.
    std::vector<std::string> words { pkexec, "/usr/bin/env" };
    for (const char* name : { "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR" }) {
        // Unset or empty variables are left out rather than passed as empty values.
        if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0')
            words.push_back(std::string(name) + "=" + value);
    }
    // The marker goes to the pipe; the program's own output then goes where ours does.
    words.insert(words.end(),
        { "/bin/sh", "-c", "printf '%s\\n' quillmere-elevated-start; exec \"$@\" >&2", "quillmere-elevated" });
    // The shell takes the "quillmere-elevated" word as $0, so "$@" is exactly the command, program
    // first.
    words.insert(words.end(), command.begin(), command.end());

    // The argv pointers point into words, which must stay alive and unchanged until the spawn
    // returns; the final null ends the list.
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    int output = -1;
    GError* error = nullptr;
    // SEARCH_PATH lets pkexec be a bare name; DO_NOT_REAP_CHILD keeps the pid valid for waitpid
    // here; only stdout is piped, and stdin is /dev/null.
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDIN_FROM_DEV_NULL),
            nullptr, nullptr, &pid, nullptr, &output, nullptr, &error))
        return fail(take_error_text(error));

    std::string seen;
    char buffer[64];
    // Each read asks for at most the bytes still missing from the marker: with 25 marker bytes and
    // a 64-byte buffer, one read of up to 25 usually suffices.
    while (seen.size() < kStartedMarker.size()) {
        auto n = ::read(output, buffer, std::min(sizeof buffer, kStartedMarker.size() - seen.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(output);
    // An empty or partial marker, or different bytes, means the command never started.
    if (seen != kStartedMarker) {
        auto status = wait_for(pid);
        g_spawn_close_pid(pid);
        return fail(reason_for(status));
    }
    // The thread copies the pid and is detached, so the call returns while the elevated program
    // keeps running.
    std::thread([pid] {
        wait_for(pid);
        g_spawn_close_pid(pid);
    }).detach();
    return {};
}

} // namespace quill::linux_desktop
