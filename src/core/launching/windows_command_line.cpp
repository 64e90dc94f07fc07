/*
 * Builds Windows command-line text from separate arguments, writing each one so that the program's
 * runtime splits it back unchanged.
 */
#include "core/launching/windows_command_line.h"

namespace quill::launching {

std::string quote_windows_argument(std::string_view argument, bool always_quote)
{
    const bool quote = always_quote || argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
    std::string out;
    out.reserve(argument.size() + 2);
    if (quote)
        out += '"';
    std::size_t backslashes = 0;
    // Backslashes are held back until the next character shows whether they precede a quote.
    // Example: a\"b becomes a\\\"b, the one held backslash doubled plus one more to escape the
    // quote.
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Backslashes right before the closing quote would escape it.
    out.append(quote ? backslashes * 2 : backslashes, '\\');
    if (quote)
        out += '"';
    return out;
}

std::string windows_command_line(std::span<const std::string> arguments, bool quote_last)
{
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            line += ' ';
        // Only the final argument can be forced into quotes. The others are quoted only when empty
        // or when they contain spaces or tabs.
        line += quote_windows_argument(arguments[i], quote_last && i + 1 == arguments.size());
    }
    return line;
}

} // namespace quill::launching
