#include "core/command_items/script_text.h"

#include "core/text/white_space.h"

namespace quill::command_items {

namespace {

// The line from its first character that is not white space; a line of white space only is blank
// and dropped before this is asked.
std::string_view without_leading_white_space(std::string_view line)
{
    auto trimmed = trim_white_space(line);
    return line.substr(static_cast<std::size_t>(trimmed.data() - line.data()));
}

bool is_comment(std::string_view line)
{
    auto text = without_leading_white_space(line);
    return text.starts_with("::") || text.starts_with("REM ");
}

} // namespace

std::vector<std::string> runnable_lines(std::string_view script)
{
    std::vector<std::string> kept;
    while (true) {
        auto end = script.find('\n');
        auto line = script.substr(0, end);
        while (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!trim_white_space(line).empty() && !is_comment(line))
            kept.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        script.remove_prefix(end + 1);
    }
    return kept;
}

std::string batch_file_text(const std::vector<std::string>& lines, bool keep_open)
{
    std::string text = "@echo off\r\n";
    for (const auto& line : lines)
        text += line + "\r\n";
    if (keep_open)
        text += "echo.\r\npause\r\n";
    return text;
}

std::string shell_script_text(const std::vector<std::string>& lines, bool keep_open)
{
    std::string text = "#!/bin/sh\n";
    for (const auto& line : lines)
        text += line + "\n";
    if (keep_open) {
        // A single key press, as the Windows console waits for, not a whole line.
        text += "echo\n"
                "printf '何かキーを押すと閉じます . . . '\n"
                "quill_tty=$(stty -g 2>/dev/null)\n"
                "stty -icanon -echo min 1 2>/dev/null\n"
                "dd bs=1 count=1 >/dev/null 2>&1\n"
                "[ -n \"$quill_tty\" ] && stty \"$quill_tty\" 2>/dev/null\n"
                "echo\n";
    }
    return text;
}

} // namespace quill::command_items
