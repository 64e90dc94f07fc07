/*
 * Parses the text of a desktop entry file, line by line, into the key/value map of its [Desktop
 * Entry] group, and answers lookups on that map. parse_desktop_entry first refuses text that is
 * not UTF-8 or that holds a NUL. It then tracks a three-state section: comments and blank lines
 * are skipped, and group headers are checked by group_name and must put the main group first and
 * only once. Key=Value lines are checked by is_key and unescaped before they are stored. Keys of
 * other groups are validated but dropped. get, localized and boolean only read the stored map;
 * localized builds bracketed key names and falls back through get.
 */
#include "core/desktop_entry/desktop_entry.h"

#include "core/text/utf8.h"

namespace quill::desktop_entry {

namespace {

// Compared with the name inside the brackets, so "[Desktop Entry]" matches but "[ Desktop Entry]"
// does not.
constexpr std::string_view main_group = "Desktop Entry";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// ASCII control bytes 0x00 to 0x1F and DEL. The unsigned cast keeps the bytes of multi-byte UTF-8
// characters (0x80 and up) from reading as negative and counting as control.
bool is_control(char c)
{
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

std::string_view trim_leading_blanks(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view trim_trailing_blanks(std::string_view text)
{
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string at_line(std::size_t line, std::string_view what)
{
    return "line " + std::to_string(line) + ": " + std::string(what);
}

// The name between the brackets of a group header line, or nothing when the line is not one.
std::optional<std::string_view> group_name(std::string_view line)
{
    // Trailing blanks go first, so "[Foo]  " is still a header; blanks inside the brackets stay
    // part of the name.
    line = trim_trailing_blanks(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    auto name = line.substr(1, line.size() - 2);
    // "[]" names nothing and is refused rather than read as an empty group.
    if (name.empty())
        return std::nullopt;
    for (char c : name) {
        if (c == '[' || c == ']' || is_control(c))
            return std::nullopt;
    }
    return name;
}

// Keys are matched as written, so anything that cannot be looked up unambiguously is refused: brackets
// other than one trailing [locale], and control characters. Other characters are let through, as the
// desktop's own readers do, so that one unusual vendor key does not hide a program.
bool is_key(std::string_view key)
{
    // Everything before the first '[' is the base key, or the whole key when there is no '['. For
    // example, "Name[de_DE@euro]" gives base "Name" and locale "de_DE@euro".
    auto open = key.find('[');
    auto base = key.substr(0, open);
    // An empty base, as in "=value" or "[de]=x", is refused.
    if (base.empty() || is_blank(base.front()))
        return false;
    for (char c : base) {
        if (c == ']' || is_control(c))
            return false;
    }
    if (open == std::string_view::npos)
        return true;
    // After '[' there must be at least one character and a ']' that ends the key. So "Name[]",
    // "Name[de" and "Name[de]x" all fail.
    auto locale = key.substr(open + 1);
    if (locale.size() < 2 || locale.back() != ']')
        return false;
    locale.remove_suffix(1);
    // A further bracket inside the locale, as in "Name[a[b]]", is refused.
    for (char c : locale) {
        if (c == '[' || c == ']' || is_control(c))
            return false;
    }
    return true;
}

// String escapes. Unknown ones stay as written: list values escape their separator as "\;", and the
// list reader after us needs to see that.
std::string unescape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    // Each backslash consumes the next character: a known escape becomes one character, and an
    // unknown one keeps both. So "a\;b\\s" becomes "a\;b\s". A lone backslash at the very end is
    // copied as it is.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        switch (raw[i + 1]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += raw[i];
            out += raw[i + 1];
            break;
        }
        // Steps over the character just consumed, so the second backslash of "\\" does not start
        // another escape.
        ++i;
    }
    return out;
}

} // namespace

std::optional<std::string> DesktopEntry::get(std::string_view key) const
{
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> DesktopEntry::localized(std::string_view key, std::string_view locale) const
{
    // lang_COUNTRY.ENCODING@MODIFIER; the encoding never takes part in matching.
    std::string_view modifier;
    // The modifier is split off the whole string first, then the encoding is dropped. For
    // "de_DE.UTF-8@euro" this gives modifier "euro", then "de_DE", then lang "de" and country
    // "DE".
    if (auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    if (auto dot = locale.find('.'); dot != std::string_view::npos)
        locale = locale.substr(0, dot);
    std::string_view lang = locale;
    std::string_view country;
    if (auto underscore = locale.find('_'); underscore != std::string_view::npos) {
        lang = locale.substr(0, underscore);
        country = locale.substr(underscore + 1);
    }

    // Builds "key[suffix]" and looks that name up through get.
    auto lookup = [&](std::string_view suffix) -> std::optional<std::string> {
        std::string name(key);
        name += '[';
        name += suffix;
        name += ']';
        return get(name);
    };
    // Built even when country or modifier is empty; they are only used behind the checks below.
    std::string lang_country = std::string(lang) + "_" + std::string(country);
    std::string lang_modifier = std::string(lang) + "@" + std::string(modifier);
    // Tries the most specific form first. For key Name and locale "de_DE@euro": Name[de_DE@euro],
    // Name[de_DE], Name[de@euro], Name[de], then Name. An empty lang, from an empty locale or one
    // starting with '_', goes straight to the plain key.
    if (!lang.empty()) {
        if (!country.empty() && !modifier.empty()) {
            if (auto value = lookup(lang_country + "@" + std::string(modifier)))
                return value;
        }
        if (!country.empty()) {
            if (auto value = lookup(lang_country))
                return value;
        }
        if (!modifier.empty()) {
            if (auto value = lookup(lang_modifier))
                return value;
        }
        if (auto value = lookup(lang))
            return value;
    }
    return get(key);
}

// An exact match only, so "True", "1" and a missing key all give false.
bool DesktopEntry::boolean(std::string_view key) const
{
    auto found = values.find(key);
    return found != values.end() && found->second == "true";
}

Result<DesktopEntry> parse_desktop_entry(std::string_view text)
{
    // Any invalid UTF-8 fails the whole file, with the number first_invalid_utf8 answers put in
    // the message.
    if (auto bad = first_invalid_utf8(text))
        return fail("not UTF-8 text (byte " + std::to_string(*bad) + ")");
    // A NUL would cut the value short for every C interface the paths and names reach later.
    if (text.find('\0') != std::string_view::npos)
        return fail("contains a NUL byte");

    // BeforeAnyGroup lasts until the first header, Main covers the inside of [Desktop Entry], and
    // Other covers any later group, whose keys are checked but not stored.
    enum class Section { BeforeAnyGroup, Main, Other };
    Section section = Section::BeforeAnyGroup;
    // Kept apart from section so that a second main group after some other group is reported as a
    // second one, not as "not the first group".
    bool main_seen = false;
    DesktopEntry entry;
    std::size_t line_number = 0;
    while (!text.empty()) {
        // Splits on '\n' only; the last line needs no terminator, and a final '\n' ends the loop
        // without an extra empty line. line_number counts blank and comment lines too, so messages
        // match an editor's numbering.
        auto end = text.find('\n');
        auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        ++line_number;
        // CRLF files: the '\r' before each newline is dropped before the blanks are trimmed.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trim_leading_blanks(line);
        // Only a '#' at the start of a line, after any leading blanks, makes a comment; a '#'
        // later on is part of the value.
        if (line.empty() || line.front() == '#')
            continue;

        if (line.front() == '[') {
            auto name = group_name(line);
            if (!name)
                return fail(at_line(line_number, "malformed group header"));
            if (*name == main_group) {
                if (main_seen)
                    return fail(at_line(line_number, "second [Desktop Entry] group"));
                if (section != Section::BeforeAnyGroup)
                    return fail(at_line(line_number, "[Desktop Entry] is not the first group"));
                main_seen = true;
                section = Section::Main;
            } else {
                if (section == Section::BeforeAnyGroup)
                    return fail(at_line(line_number, "the first group is not [Desktop Entry]"));
                section = Section::Other;
            }
            continue;
        }

        // The first '=' splits the line, so a value may itself hold '='. Blanks on both sides of
        // it are trimmed, e.g. "Name = Foo" gives key "Name" and value "Foo".
        auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail(at_line(line_number, "neither a comment, a group header nor Key=Value"));
        auto key = trim_trailing_blanks(line.substr(0, equals));
        // The key is checked before the section, so a malformed key is reported as such even
        // before any group.
        if (!is_key(key))
            return fail(at_line(line_number, "malformed key"));
        if (section == Section::BeforeAnyGroup)
            return fail(at_line(line_number, "key before the [Desktop Entry] group"));
        if (section == Section::Other)
            continue;
        // The first occurrence of a key wins, so that a later stray copy cannot quietly change what
        // an entry runs or is called.
        entry.values.try_emplace(std::string(key), unescape(trim_leading_blanks(line.substr(equals + 1))));
    }
    // An empty text, or one of only comments and blank lines, ends here.
    if (!main_seen)
        return fail("no [Desktop Entry] group");
    return entry;
}

} // namespace quill::desktop_entry
