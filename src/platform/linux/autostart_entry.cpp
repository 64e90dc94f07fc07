#include "platform/linux/autostart_entry.h"

namespace quill::linux_desktop {

namespace {

// Desktop-entry Exec quoting: double quotes around the argument, with `"`, `` ` ``, `$` and `\`
// escaped by a backslash; the whole value then gets the string-level escaping of the file format,
// which doubles every backslash. A literal `%` is written as `%%` so it is not a field code.
std::string quote_exec_argument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';

    std::string escaped;
    for (char c : quoted) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '%')
            escaped += "%%";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

std::string autostart_entry_text(const std::filesystem::path& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Quillmere\n"
           "Exec="
        + quote_exec_argument(program.string())
        + "\n"
          "X-GNOME-Autostart-enabled=true\n"
          "NoDisplay=true\n";
}

} // namespace quill::linux_desktop
