#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace quill::linux_desktop {

// A terminal program and how it is told to run a command: `program` alone opens a shell; the
// program, then `run_prefix`, then the command's words runs that command in a new window.
struct Terminal {
    std::string program;
    std::vector<std::string> run_prefix;

    bool operator==(const Terminal&) const = default;
};

// The user's terminal, found the way desktops find it, first found wins:
//  1. $TERMINAL (a program name or path; a known terminal's own syntax, else "-e");
//  2. xdg-terminal-exec, which runs its arguments in the user's chosen terminal;
//  3. the desktop's default-terminal setting (GNOME's and Cinnamon's
//     default-applications.terminal exec/exec-arg, KDE's TerminalApplication in kdeglobals),
//     then Debian's x-terminal-emulator alternative;
//  4. common terminals, each with its own syntax for running a command.
// Programs are looked up on `search_path`. The error names every terminal looked for.
Result<Terminal> find_terminal(const std::string& search_path);

// The words that run `command` in `terminal`.
std::vector<std::string> terminal_command(const Terminal& terminal, const std::vector<std::string>& command);

} // namespace quill::linux_desktop
