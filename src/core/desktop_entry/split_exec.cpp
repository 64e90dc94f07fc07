#include <string_view>

#include "core/desktop_entry/desktop_entry.h"

namespace quill::desktop_entry {

namespace {

bool escapable_in_double_quotes(char c)
{
    return c == '"' || c == '`' || c == '$' || c == '\\';
}

bool is_ascii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// One argument as it is being read. An argument made of field codes alone stands for the files the
// launcher would pass; with none to pass it disappears instead of becoming an empty argument.
struct Argument {
    std::string text;
    bool started = false;
    bool has_literal = false;
    bool has_field_code = false;

    void add(char c)
    {
        text += c;
        started = true;
        has_literal = true;
    }
};

} // namespace

Result<std::vector<std::string>> split_exec(std::string_view exec)
{
    std::vector<std::string> arguments;
    Argument current;
    auto finish = [&] {
        if (current.started && (current.has_literal || !current.has_field_code))
            arguments.push_back(std::move(current.text));
        current = {};
    };
    // Field codes are expanded before quotes are read, so "%%" is a "%" inside quotes too. A "%"
    // before a non-ASCII byte is kept: dropping half a character would leave broken UTF-8.
    auto read_percent = [&](std::size_t& i) {
        if (i + 1 == exec.size() || !is_ascii(exec[i + 1])) {
            current.add('%');
            return;
        }
        ++i;
        current.started = true;
        if (exec[i] == '%')
            current.add('%');
        else
            current.has_field_code = true;
    };

    enum class Quote { None, Double, Single };
    Quote quote = Quote::None;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quote == Quote::Double) {
            if (c == '"')
                quote = Quote::None;
            else if (c == '\\' && i + 1 < exec.size() && escapable_in_double_quotes(exec[i + 1]))
                current.add(exec[++i]);
            else if (c == '%')
                read_percent(i);
            else
                current.add(c);
            continue;
        }
        if (quote == Quote::Single) {
            if (c == '\'')
                quote = Quote::None;
            else if (c == '%')
                read_percent(i);
            else
                current.add(c);
            continue;
        }
        switch (c) {
        case ' ':
        case '\t':
        case '\n':
            finish();
            break;
        case '"':
            quote = Quote::Double;
            current.started = current.has_literal = true;
            break;
        case '\'':
            // Not in the format itself, but the desktop's launchers read Exec like a shell does and
            // entries in the wild rely on it.
            quote = Quote::Single;
            current.started = current.has_literal = true;
            break;
        case '\\':
            current.add(i + 1 < exec.size() ? exec[++i] : c);
            break;
        case '%':
            read_percent(i);
            break;
        default:
            current.add(c);
            break;
        }
    }
    if (quote != Quote::None)
        return fail("unbalanced quotes in Exec");
    finish();
    if (arguments.empty() || arguments.front().empty())
        return fail("Exec names no program");
    return arguments;
}

} // namespace quill::desktop_entry
