// Desktop entry text as found in application folders, and Exec command lines. Whatever parses must
// hold well-formed text only; whatever splits must name a program, keep well-formed text well-formed,
// and split back to the same arguments once quoted the way an entry writer quotes them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/desktop_entry/desktop_entry.h"
#include "core/text/utf8.h"
#include "fuzz_stop.h"

namespace {

using quill::fuzzing::stop;

namespace entry = quill::desktop_entry;

// Builds an Exec line from split arguments. Each argument is wrapped in double quotes, with `"`,
// backquote, `$` and `\` preceded by a backslash and `%` doubled. For example, the argument a"b%
// becomes "a\"b%%".
std::string quoted(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const auto& argument : arguments) {
        // A space goes only between arguments, so the line never starts with a separator.
        if (!line.empty())
            line += ' ';
        line += '"';
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                line += '\\';
            if (c == '%')
                line += '%';
            line += c;
        }
        line += '"';
    }
    return line;
}

// A refused line ends the check quietly. An accepted split must name a non-empty program, and once
// re-quoted by quoted it must split back to exactly the same arguments.
void check_split(std::string_view exec)
{
    auto arguments = entry::split_exec(exec);
    if (!arguments)
        return;
    if (arguments->empty() || arguments->front().empty())
        stop("split without a program", exec);
    // UTF-8 is demanded of the arguments only when the Exec text itself was well-formed; broken
    // input carries no such rule here.
    if (quill::is_valid_utf8(exec)) {
        for (const auto& argument : *arguments) {
            if (!quill::is_valid_utf8(argument))
                stop("split broke UTF-8", exec);
        }
    }
    // This round trip is what ties quoted to split_exec: any escape the splitter reads differently
    // shows up as a mismatch.
    auto again = entry::split_exec(quoted(*arguments));
    if (!again || *again != *arguments)
        stop("quoted arguments split differently", exec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The whole input is also tried as a bare Exec line, apart from its use as entry text.
    check_split(text);

    auto parsed = entry::parse_desktop_entry(text);
    if (!parsed)
        return 0;
    for (const auto& [key, value] : parsed->values) {
        if (!quill::is_valid_utf8(key) || !quill::is_valid_utf8(value))
            stop("entry holds broken UTF-8", key);
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            stop("entry holds a NUL", key);
    }
    // Takes the text up to its first newline, capped at 32 bytes; without a newline, find gives
    // npos and min picks 32. For example, "de_DE\nName=x" gives "de_DE". It serves as a fuzzed
    // locale beside a fixed one with a modifier and the empty one.
    auto first_line = text.substr(0, std::min<std::size_t>(text.find('\n'), 32));
    for (std::string_view locale : { first_line, std::string_view("ja_JP.UTF-8@x"), std::string_view("") }) {
        auto name = parsed->localized("Name", locale);
        if (!name)
            continue;
        // Whatever localized answers must equal the value of Name or of some Name[...] key, so a
        // lookup never returns another key's value.
        bool found = false;
        for (const auto& [key, value] : parsed->values)
            found = found || ((key == "Name" || key.starts_with("Name[")) && value == *name);
        if (!found)
            stop("localized value of another key", locale);
    }
    // The parsed Exec value gets the same split checks as the raw input.
    if (auto exec = parsed->get("Exec"))
        check_split(*exec);
    return 0;
}
