#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quill::launching {

// One argument written the way the C runtime of Windows programs splits its command line back
// into the same argument: an empty argument is "", one with a space or tab is quoted, backslashes
// before a quote (and before the closing quote) are doubled and the quote is escaped.
// `always_quote` quotes even a plain argument, so that a path never ends up unquoted where a
// command interpreter would read & | < > ^ ( ) in it.
std::string quote_windows_argument(std::string_view argument, bool always_quote = false);

// The command line for `arguments`, the first being the program; the last is always quoted when
// `quote_last` is set (the path a program is asked to open).
std::string windows_command_line(std::span<const std::string> arguments, bool quote_last = false);

} // namespace quill::launching
