/*
 * Reads JSON strictly for files people write, and reports errors with a line and column. Alongside
 * the value it keeps a tree recording where each value and member name begins. parse_strict_json
 * refuses a byte-order mark and invalid UTF-8 up front; Reader then walks the text once by
 * recursive descent, keeping offset, line and column in step through advance. Objects keep members
 * in source order and refuse duplicate names. Nesting beyond kStrictJsonMaxDepth, trailing commas,
 * leading zeros and lone surrogates are errors. ParsedJson maps a JSON pointer to positions by
 * walking the value and the position tree side by side.
 */
#include "core/json/strict_json.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "core/text/hex_digit.h"
#include "core/text/utf8.h"

namespace quill {

std::string describe_position(TextPosition position)
{
    return " at line " + std::to_string(position.line) + " column " + std::to_string(position.column);
}

namespace {

using ObjectMembers = Json::object_t::Container;

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a number token with fraction or exponent that std::from_chars could not represent is too
// large (rather than too small) for a double, judged by the position of its first significant digit.
bool number_overflows(std::string_view token)
{
    // Finds the decimal exponent of the first significant digit and adds the written exponent.
    // "1e400" gives 1 + 400 > 0, which is too large. "0.001e-400" gives -2 - 400, which is too
    // small: the fraction's two leading zeros each lower the magnitude.
    std::size_t i = token.starts_with('-') ? 1 : 0;
    long long magnitude = 0; // decimal exponent of the first significant digit, plus one
    bool seen_significant = false;
    long long integer_digits = 0;
    for (; i < token.size() && is_digit(token[i]); ++i) {
        if (token[i] != '0' || seen_significant) {
            seen_significant = true;
            ++integer_digits;
        }
    }
    magnitude = integer_digits;
    if (i < token.size() && token[i] == '.') {
        ++i;
        for (; i < token.size() && is_digit(token[i]); ++i) {
            if (!seen_significant) {
                if (token[i] != '0')
                    seen_significant = true;
                else
                    --magnitude;
            }
        }
    }
    // A token whose digits are all zero is zero and never counts as an overflow.
    if (!seen_significant)
        return false;
    long long exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            negative = token[i++] == '-';
        for (; i < token.size(); ++i) {
            // Exponent digits stop accumulating once the value reaches a billion, so a very long
            // exponent cannot overflow long long. The capped value still dominates the sum's sign.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (token[i] - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    return magnitude + exponent > 0;
}

// A recursive-descent reader over one text. Each parse_ method either consumes a whole value and
// returns true, or records the first error with its position and returns false, which every caller
// passes straight up. Nothing resets offset_, so each Reader reads once.
class Reader {
public:
    explicit Reader(std::string_view text)
        : text_(text)
    {
    }

    // Parses one value and allows only whitespace after it. "1 2" fails with "trailing characters"
    // at the position of the 2.
    Result<ParsedJson> read()
    {
        ParsedJson parsed;
        if (!parse_value(parsed.value, parsed.positions))
            return fail(error_ + describe_position(error_at_));
        skip_whitespace();
        if (!at_end())
            return fail("trailing characters" + describe_position(here()));
        return parsed;
    }

private:
    [[nodiscard]] bool at_end() const { return offset_ >= text_.size(); }
    [[nodiscard]] char peek() const { return text_[offset_]; }
    [[nodiscard]] TextPosition here() const { return { line_, column_ }; }

    // Columns count characters, not bytes. UTF-8 continuation bytes (10xxxxxx) do not move the
    // column, so a two-byte "é" moves it by one. A newline starts column 1 of the next line.
    void advance()
    {
        auto byte = static_cast<unsigned char>(text_[offset_++]);
        if (byte == '\n') {
            ++line_;
            column_ = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column_;
        }
    }

    // Stores the message and position for read() and returns false, so callers can write "return
    // fail_here(...)".
    bool fail_at(std::string message, TextPosition position)
    {
        error_ = std::move(message);
        error_at_ = position;
        return false;
    }
    bool fail_here(std::string message) { return fail_at(std::move(message), here()); }

    void skip_whitespace()
    {
        while (!at_end()) {
            char c = peek();
            // Only the four JSON whitespace characters are skipped. A form feed or a non-breaking
            // space stops the skip and is left for the caller to reject.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            advance();
        }
    }

    bool parse_value(Json& out, JsonPositions& positions)
    {
        skip_whitespace();
        if (at_end())
            return fail_here("EOF while parsing a value");
        // A value's name position starts equal to its own position, and parse_object overwrites it
        // with the member name's position. name_position_of relies on this to tell members from
        // array elements and the root.
        positions.value = here();
        positions.name = positions.value;
        char c = peek();
        switch (c) {
        case '{':
            return parse_object(out, positions);
        case '[':
            return parse_array(out, positions);
        case '"': {
            std::string text;
            if (!parse_string(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            // Only the first letter picks the literal, and parse_literal then demands the rest.
            // "nul" at the end of the text fails with EOF, and "nope" fails with "expected ident".
            return parse_literal("true", Json(true), out);
        case 'f':
            return parse_literal("false", Json(false), out);
        case 'n':
            return parse_literal("null", Json(nullptr), out);
        default:
            if (c == '-' || is_digit(c))
                return parse_number(out);
            return fail_here("expected value");
        }
    }

    bool parse_literal(std::string_view word, Json value, Json& out)
    {
        for (char expected : word) {
            if (at_end())
                return fail_here("EOF while parsing a value");
            if (peek() != expected)
                return fail_here("expected ident");
            advance();
        }
        out = std::move(value);
        return true;
    }

    // Depth counts the arrays and objects currently open, and each container decrements it on a
    // successful close. After an error it stays raised, because the whole read fails anyway.
    bool enter_container()
    {
        if (++depth_ > kStrictJsonMaxDepth)
            return fail_here("recursion limit exceeded");
        return true;
    }

    bool parse_array(Json& out, JsonPositions& positions)
    {
        if (!enter_container())
            return false;
        advance(); // '['
        out = Json::array();
        skip_whitespace();
        if (at_end())
            return fail_here("EOF while parsing a list");
        if (peek() == ']') {
            advance();
            --depth_;
            return true;
        }
        while (true) {
            Json element;
            JsonPositions element_positions;
            if (!parse_value(element, element_positions))
                return false;
            out.get_ref<Json::array_t&>().push_back(std::move(element));
            // Element positions are pushed in step with the elements, so children[i] belongs to
            // element i; find_positions relies on this.
            positions.children.push_back(std::move(element_positions));
            skip_whitespace();
            if (at_end())
                return fail_here("EOF while parsing a list");
            if (peek() == ']') {
                advance();
                --depth_;
                return true;
            }
            if (peek() != ',')
                return fail_here("expected `,` or `]`");
            advance();
            skip_whitespace();
            // A closing bracket right after a comma is refused, so "[1,]" fails with "trailing
            // comma".
            if (!at_end() && peek() == ']')
                return fail_here("trailing comma");
        }
    }

    bool parse_object(Json& out, JsonPositions& positions)
    {
        if (!enter_container())
            return false;
        advance(); // '{'
        out = Json::object();
        // Members are appended straight to the ordered object's container, which keeps source
        // order. Duplicate names are refused through the names set instead.
        auto& members = static_cast<ObjectMembers&>(out.get_ref<Json::object_t&>());
        std::unordered_set<std::string> names;
        skip_whitespace();
        if (at_end())
            return fail_here("EOF while parsing an object");
        if (peek() == '}') {
            advance();
            --depth_;
            return true;
        }
        while (true) {
            skip_whitespace();
            if (at_end())
                return fail_here("EOF while parsing an object");
            // On this path a '}' can only follow a comma, so it is reported as a trailing comma.
            // Any other character that is not a quote is a key that is not a string.
            if (peek() != '"')
                return fail_here(peek() == '}' ? "trailing comma" : "key must be a string");
            TextPosition name_at = here();
            std::string name;
            if (!parse_string(name))
                return false;
            if (!names.insert(name).second)
                return fail_at("duplicate field `" + name + "`", name_at);
            skip_whitespace();
            if (at_end())
                return fail_here("EOF while parsing an object");
            if (peek() != ':')
                return fail_here("expected `:`");
            advance();
            Json value;
            JsonPositions value_positions;
            if (!parse_value(value, value_positions))
                return false;
            value_positions.name = name_at;
            members.emplace_back(std::move(name), std::move(value));
            positions.children.push_back(std::move(value_positions));
            skip_whitespace();
            if (at_end())
                return fail_here("EOF while parsing an object");
            if (peek() == '}') {
                advance();
                --depth_;
                return true;
            }
            if (peek() != ',')
                return fail_here("expected `,` or `}`");
            advance();
        }
    }

    // Reads four hex digits after "\u"; the cursor stands on the first of them.
    bool parse_hex4(std::uint32_t& out)
    {
        // Each digit shifts the earlier ones by four bits, so "0041" gives 0x41. The cursor ends
        // just past the fourth digit.
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end())
                return fail_here("EOF while parsing a string");
            int digit = hex_digit_value(peek());
            if (digit < 0)
                return fail_here("invalid escape");
            out = out * 16 + static_cast<std::uint32_t>(digit);
            advance();
        }
        return true;
    }

    bool parse_escape(std::string& out)
    {
        // Surrogate errors are reported at the escape's backslash; other errors are reported at
        // the character that caused them.
        TextPosition backslash_at = here();
        advance(); // '\'
        if (at_end())
            return fail_here("EOF while parsing a string");
        char c = peek();
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.push_back(c);
            break;
        case 'b':
            out.push_back('\b');
            break;
        case 'f':
            out.push_back('\f');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case 't':
            out.push_back('\t');
            break;
        case 'u': {
            advance();
            std::uint32_t code = 0;
            if (!parse_hex4(code))
                return false;
            if (code >= 0xDC00 && code <= 0xDFFF)
                return fail_at("lone trailing surrogate in hex escape", backslash_at);
            if (code >= 0xD800 && code <= 0xDBFF) {
                if (offset_ + 1 >= text_.size() || peek() != '\\' || text_[offset_ + 1] != 'u')
                    return fail_at("lone leading surrogate in hex escape", backslash_at);
                advance();
                advance();
                std::uint32_t low = 0;
                if (!parse_hex4(low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail_at("lone leading surrogate in hex escape", backslash_at);
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            // The code point is written as UTF-8, so escaped and literal text give the same bytes.
            // This returns early rather than reaching the shared advance below, because parse_hex4
            // already moved past the last digit.
            append_utf8(out, code);
            return true;
        }
        default:
            return fail_here("invalid escape");
        }
        // Single-character escapes leave the cursor on the escape letter until this point.
        advance();
        return true;
    }

    bool parse_string(std::string& out)
    {
        advance(); // opening quote
        while (true) {
            if (at_end())
                return fail_here("EOF while parsing a string");
            char c = peek();
            if (c == '"') {
                advance();
                return true;
            }
            if (c == '\\') {
                if (!parse_escape(out))
                    return false;
                continue;
            }
            // Raw control characters are refused, so a tab inside a string must be written as \t.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
            out.push_back(c); // the whole text was checked to be UTF-8 before parsing
            advance();
        }
    }

    // Scans the number grammar first and only then converts the token. Integers without a fraction
    // or exponent become unsigned when non-negative and signed when negative, if they fit in 64
    // bits. Every other number becomes a double.
    bool parse_number(Json& out)
    {
        TextPosition start_at = here();
        std::size_t start = offset_;
        bool negative = false;
        bool integral = true;
        if (peek() == '-') {
            negative = true;
            advance();
        }
        if (at_end())
            return fail_here("EOF while parsing a value");
        // A leading zero may not be followed by digits: "012" fails, while "0.5" and "0e1" pass.
        if (peek() == '0') {
            advance();
            if (!at_end() && is_digit(peek()))
                return fail_here("invalid number");
        } else if (is_digit(peek())) {
            while (!at_end() && is_digit(peek()))
                advance();
        } else {
            return fail_here("invalid number");
        }
        if (!at_end() && peek() == '.') {
            integral = false;
            advance();
            if (!read_digits())
                return false;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            integral = false;
            advance();
            if (!at_end() && (peek() == '+' || peek() == '-'))
                advance();
            if (!read_digits())
                return false;
        }
        std::string_view token = text_.substr(start, offset_ - start);
        if (integral) {
            std::string_view digits = negative ? token.substr(1) : token;
            std::uint64_t magnitude = 0;
            // The sign is stripped because from_chars into an unsigned type does not accept '-'.
            // If the digits exceed 64 bits, the error is result_out_of_range and the token falls
            // through to double.
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
            if (error == std::errc() && end == digits.data() + digits.size()) {
                // -9223372036854775808 has magnitude 2^63, which negating an int64_t cannot form,
                // so it is handled separately. A negative magnitude above 2^63 falls through to
                // double.
                constexpr auto most_negative = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
                if (!negative) {
                    out = magnitude;
                    return true;
                }
                if (magnitude <= most_negative) {
                    out = magnitude == most_negative ? std::numeric_limits<std::int64_t>::min()
                                                     : -static_cast<std::int64_t>(magnitude);
                    return true;
                }
            }
            // Too large for a 64-bit integer: kept as floating point.
        }
        // The whole token, sign included, is converted here; "18446744073709551616" (2^64) becomes
        // a double.
        double value = 0;
        auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        // Out-of-range results split by direction: overflow is an error, while underflow becomes a
        // signed zero. So "1e400" fails, "1e-400" gives 0.0 and "-1e-400" gives -0.0.
        if (error == std::errc::result_out_of_range) {
            if (number_overflows(token))
                return fail_at("number out of range", start_at);
            value = negative ? -0.0 : 0.0;
        } else if (error != std::errc() || end != token.data() + token.size()) {
            return fail_at("invalid number", start_at);
        }
        out = value;
        return true;
    }

    // Requires at least one digit after '.' or after the exponent mark and sign, so "1." and "1e"
    // fail.
    bool read_digits()
    {
        if (at_end())
            return fail_here("EOF while parsing a value");
        if (!is_digit(peek()))
            return fail_here("invalid number");
        while (!at_end() && is_digit(peek()))
            advance();
        return true;
    }

    // The text is viewed, not owned, so it must outlive the Reader.
    std::string_view text_;
    std::size_t offset_ = 0;
    // Line and column are 1-based, and only advance() moves them, so they always describe offset_.
    std::uint32_t line_ = 1;
    std::uint32_t column_ = 1;
    int depth_ = 0;
    std::string error_;
    TextPosition error_at_;
};

// Recomputes a line and column by the same rule as advance(), for errors found before the Reader
// runs.
TextPosition position_of_offset(std::string_view text, std::size_t offset)
{
    TextPosition position;
    for (std::size_t i = 0; i < offset; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

// Follows a JSON pointer through the value and its position tree.
const JsonPositions* find_positions(const Json& root, const JsonPositions& positions, std::string_view pointer)
{
    const Json* value = &root;
    const JsonPositions* node = &positions;
    // An empty pointer names the root, and any other pointer must start with '/'.
    if (pointer.empty())
        return node;
    if (pointer.front() != '/')
        return nullptr;
    pointer.remove_prefix(1);
    while (true) {
        std::size_t slash = pointer.find('/');
        std::string_view raw = pointer.substr(0, slash);
        std::string token;
        // Unescapes the reference token: "~0" gives "~" and "~1" gives "/", so "/a~1b" names the
        // member "a/b". A '~' followed by anything else is kept as it is.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
                token.push_back(raw[i + 1] == '0' ? '~' : '/');
                ++i;
            } else {
                token.push_back(raw[i]);
            }
        }
        std::size_t index = 0;
        // Members are searched in source order, and the matching index is also the child's index
        // in the position tree, because parse_object pushes both in step.
        if (value->is_object()) {
            const auto& members = static_cast<const ObjectMembers&>(value->get_ref<const Json::object_t&>());
            while (index < members.size() && members[index].first != token)
                ++index;
            if (index == members.size())
                return nullptr;
            value = &members[index].second;
        } else if (value->is_array()) {
            // Array indexes must be plain decimal without leading zeros: "" and "01" are refused,
            // while "0" is accepted.
            if (token.empty() || (token.size() > 1 && token.front() == '0'))
                return nullptr;
            auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), index);
            if (error != std::errc() || end != token.data() + token.size() || index >= value->size())
                return nullptr;
            value = &(*value)[index];
        } else {
            return nullptr;
        }
        if (index >= node->children.size())
            return nullptr;
        node = &node->children[index];
        if (slash == std::string_view::npos)
            return node;
        pointer.remove_prefix(slash + 1);
    }
}

} // namespace

// Answers where the value named by the pointer begins, or nothing when the pointer does not
// resolve.
std::optional<TextPosition> ParsedJson::position_of(std::string_view pointer) const
{
    const JsonPositions* node = find_positions(value, positions, pointer);
    if (node == nullptr)
        return std::nullopt;
    return node->value;
}

std::optional<TextPosition> ParsedJson::name_position_of(std::string_view pointer) const
{
    const JsonPositions* node = find_positions(value, positions, pointer);
    // Only object members have a distinct name position. For array elements and the root the name
    // equals the value, so nothing is answered.
    if (node == nullptr || node->name == node->value)
        return std::nullopt;
    return node->name;
}

Result<ParsedJson> parse_strict_json(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        return fail("byte-order mark not allowed" + describe_position({ 1, 1 }));
    // Validating the whole text first lets parse_string copy bytes without checking each one. The
    // error gives the line and column of the first bad byte.
    if (auto bad = first_invalid_utf8(text))
        return fail("invalid UTF-8" + describe_position(position_of_offset(text, *bad)));
    return Reader(text).read();
}

} // namespace quill
