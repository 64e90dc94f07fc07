/*
 * Parses and prints the text of a global key combination. parse_key_combination splits the text at
 * every "+" and reads all tokens but the last as modifier names. It passes the last token to
 * canonical_key, which accepts a single printable character (ASCII letters upper-cased), a named
 * key from kNamedKeys, or F1 to F24. key_combination_text writes a combination back with its
 * modifiers in a fixed order, so "control+enter" comes back as "Ctrl+Return".
 */
#include "core/trigger/key_combination.h"

#include <array>
#include <cctype>
#include <vector>

namespace quill {

namespace {

// Lowers each byte with std::tolower; here it only serves to match the ASCII names below.
std::string lower_ascii(std::string_view text)
{
    std::string lowered(text);
    for (auto& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// Named keys as the browser reports them, with the few other spellings people type.
struct NamedKey {
    std::string_view spelling;
    std::string_view canonical;
};
// Spellings are in lower case because tokens are lowered before the search, and several spellings
// may share one canonical name; "plus" gives a way to name the + key besides "Ctrl++".
constexpr std::array kNamedKeys {
    NamedKey { "space", "Space" },
    NamedKey { "return", "Return" },
    NamedKey { "enter", "Return" },
    NamedKey { "tab", "Tab" },
    NamedKey { "escape", "Escape" },
    NamedKey { "esc", "Escape" },
    NamedKey { "backspace", "Backspace" },
    NamedKey { "delete", "Delete" },
    NamedKey { "insert", "Insert" },
    NamedKey { "home", "Home" },
    NamedKey { "end", "End" },
    NamedKey { "pageup", "PageUp" },
    NamedKey { "pagedown", "PageDown" },
    NamedKey { "arrowup", "ArrowUp" },
    NamedKey { "arrowdown", "ArrowDown" },
    NamedKey { "arrowleft", "ArrowLeft" },
    NamedKey { "arrowright", "ArrowRight" },
    NamedKey { "up", "ArrowUp" },
    NamedKey { "down", "ArrowDown" },
    NamedKey { "left", "ArrowLeft" },
    NamedKey { "right", "ArrowRight" },
    NamedKey { "printscreen", "PrintScreen" },
    NamedKey { "pause", "Pause" },
    NamedKey { "scrolllock", "ScrollLock" },
    NamedKey { "contextmenu", "ContextMenu" },
    NamedKey { "plus", "+" },
};

// Accepts one lead byte followed by exactly the continuation bytes its length calls for. A single
// ASCII byte must also be printable (std::isgraph), so a space or control character is not a
// one-character key and falls through to the named keys.
bool is_single_code_point(std::string_view text)
{
    if (text.empty())
        return false;
    auto lead = static_cast<unsigned char>(text[0]);
    // The top bits of the lead give the length: 110xxxxx means two bytes, 1110xxxx three and
    // 11110xxx four. A continuation byte 10xxxxxx, or a lead from F8 up, gives 0.
    std::size_t length = lead < 0x80 ? 1
        : (lead >> 5) == 0x6         ? 2
        : (lead >> 4) == 0xE         ? 3
        : (lead >> 3) == 0x1E        ? 4
                                     : 0;
    if (length == 0 || text.size() != length)
        return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return false;
    }
    return lead >= 0x80 || std::isgraph(lead) != 0;
}

Result<std::string> canonical_key(std::string_view token)
{
    if (is_single_code_point(token)) {
        std::string key(token);
        // Only a one-byte key changes case, so "k" becomes "K"; a multi-byte character is kept
        // exactly as written.
        if (key.size() == 1)
            key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        return key;
    }
    auto lowered = lower_ascii(token);
    for (const auto& named : kNamedKeys) {
        if (lowered == named.spelling)
            return std::string(named.canonical);
    }
    // An F key is "f" followed by one or two digits, from 1 to 24 with no leading zero. "f5" gives
    // "F5", while "f0", "f05" and "f25" fail.
    if (lowered.size() >= 2 && lowered.size() <= 3 && lowered[0] == 'f') {
        int number = 0;
        for (std::size_t i = 1; i < lowered.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(lowered[i])))
                return fail("unknown key `" + std::string(token) + "`");
            number = number * 10 + (lowered[i] - '0');
        }
        if (number >= 1 && number <= 24 && lowered[1] != '0')
            return "F" + std::to_string(number);
    }
    return fail("unknown key `" + std::string(token) + "`");
}

} // namespace

Result<KeyCombination> parse_key_combination(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    // Splitting keeps empty tokens, so "Ctrl+" gives "Ctrl" and "", and "+K" gives "" and "K"; the
    // checks below turn each of these into an error.
    for (;;) {
        auto plus = text.find('+', start);
        if (plus == std::string_view::npos) {
            tokens.push_back(text.substr(start));
            break;
        }
        tokens.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    // "Ctrl++" splits into "Ctrl", "", "": the last two stand for the plus key.
    if (tokens.size() >= 3 && tokens.back().empty() && tokens[tokens.size() - 2].empty()) {
        // Only the final pair is merged, so "Ctrl+++" still leaves one empty token and fails.
        tokens.pop_back();
        tokens.back() = "+";
    }

    KeyCombination combination;
    // Every token but the last must name a distinct modifier. The empty test comes before the flag
    // test, so an empty token reports "empty token" rather than "not a modifier".
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        auto name = lower_ascii(tokens[i]);
        bool* flag = name == "ctrl" || name == "control" ? &combination.ctrl
            : name == "alt" || name == "option"          ? &combination.alt
            : name == "shift"                            ? &combination.shift
            : name == "super" || name == "meta"          ? &combination.super
                                                         : nullptr;
        if (tokens[i].empty())
            return fail("empty token");
        if (flag == nullptr)
            return fail("`" + std::string(tokens[i]) + "` is not a modifier; the main key must come last");
        if (*flag)
            return fail("modifier `" + std::string(tokens[i]) + "` given twice");
        *flag = true;
    }
    if (tokens.back().empty())
        return fail("no main key");
    auto key = canonical_key(tokens.back());
    if (!key)
        return fail(key.error());
    combination.key = std::move(*key);
    // A main key alone is refused: "K" reads as a valid key, but no modifier flag is set.
    if (!combination.ctrl && !combination.alt && !combination.shift && !combination.super)
        return fail("a combination needs at least one modifier");
    return combination;
}

// Each held modifier is followed by "+", so the plus key prints as "Ctrl++", which
// parse_key_combination reads back as the same combination.
std::string key_combination_text(const KeyCombination& combination)
{
    std::string text;
    for (auto [held, name] : { std::pair { combination.ctrl, "Ctrl" }, std::pair { combination.alt, "Alt" },
             std::pair { combination.shift, "Shift" }, std::pair { combination.super, "Super" } }) {
        if (held) {
            text += name;
            text += '+';
        }
    }
    return text + combination.key;
}

} // namespace quill
