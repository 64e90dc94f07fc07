#pragma once

#include <string>
#include <string_view>

namespace quill::launching {

// Where Windows keeps the programs the launcher starts by their names, as the system reports them.
struct WindowsProgramFolders {
    std::string system; // System32: cmd.exe, reg.exe
    std::string windows; // the Windows folder: explorer.exe
    // The user's app execution aliases (%LOCALAPPDATA%\Microsoft\WindowsApps), where Windows
    // Terminal puts "wt.exe"; empty when unknown.
    std::string app_aliases;
    bool terminal_installed = false; // "wt.exe" is among those aliases
};

// One program start as CreateProcessW takes it. `application` names the program file by its full
// path, so that nothing is searched for it: the search for a bare name looks in the launcher's own
// folder and the current folder before the system's, where any file of that name would run in its
// place. Empty: the command line's first word is searched for as the system does.
struct WindowsStart {
    std::string application;
    std::string command_line;
    std::string working_folder {}; // empty: the launcher's own
    bool new_console {};
};

// A program file in a system folder.
std::string system_program_path(std::string_view folder, std::string_view file_name);

// How "open the folder with" starts `program`: "explorer" shows the folder; "wt" opens Windows
// Terminal in it (-d; wt splits its arguments at every ";" that is not escaped, quoted or not),
// or the command prompt where the terminal is not installed; "cmd" opens the command prompt in
// the folder, which it is given as its working folder and never as a command. These three by their
// system paths; any other program with the folder as its one argument, always quoted.
WindowsStart folder_opener_start(
    std::string_view program, const std::string& folder, const WindowsProgramFolders& folders);

} // namespace quill::launching
