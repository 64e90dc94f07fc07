#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::command_items {

// The lines of a script that do something: split at line feeds (a carriage return before one
// belongs to the terminator), carriage returns at a line's end removed, blank lines and comment
// lines ("::" or "REM " after the leading white space) dropped. Kept lines are unchanged.
std::vector<std::string> runnable_lines(std::string_view script);

// The batch file for the Windows command interpreter: "@echo off", the lines, and with
// `keep_open` a blank line and "pause"; every line ends in CR LF.
std::string batch_file_text(const std::vector<std::string>& lines, bool keep_open);

// The same script for the POSIX shell of a terminal window; `keep_open` waits for a key press
// before the window closes.
std::string shell_script_text(const std::vector<std::string>& lines, bool keep_open);

} // namespace quill::command_items
