// Reading a settings record from a JSON value, with the messages people editing the file see.

#include <charconv>
#include <cmath>
#include <limits>

#include "core/settings/settings.h"

namespace quill::settings {

namespace {

// The one message for every element of registered_items that is neither a string nor an object
// that read_full_item accepts; it names only the element's own position, never the member inside
// it that failed.
constexpr std::string_view kUntaggedItemMessage = "data did not match any variant of untagged enum RegisteredItem";

// A floating-point number as the messages show it: plain decimal digits where that stays short,
// always with a decimal point or an exponent ("1.0", "1.5", "1e300").
std::string describe_float(double value)
{
    char buffer[64];
    double magnitude = std::fabs(value);
    // Zero and magnitudes from 1e-5 up to below 1e16 take fixed notation; anything else takes the
    // shortest round-trip form, which may use an exponent.
    bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    auto [end, error] = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return "NaN";
    std::string text(buffer, end);
    // Fixed output of 2.0 is "2", so ".0" is appended to give "2.0"; the letters in the set keep
    // "nan" and "inf", and exponent forms, from gaining ".0".
    if (text.find_first_of(".eEni") == std::string::npos)
        text += ".0";
    return text;
}

// A string quoted with its special characters escaped, as it appears inside messages.
std::string describe_string(std::string_view text)
{
    // Quote, backslash, newline, carriage return, tab and NUL get named escapes; bytes at or above
    // 0x80 pass through unchanged, so UTF-8 sequences stay whole.
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char hex[8];
                auto [end, error] = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(c), 16);
                (void)error;
                out += "\\u{" + std::string(hex, end) + "}";
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return out;
}

// Names the kind of a value and, for scalars, the value itself; arrays and objects are named by
// kind only, so a message never prints their contents.
std::string describe_unexpected(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_unsigned:
        return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer:
        return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_float:
        return "floating point `" + describe_float(value.get<double>()) + "`";
    case Json::value_t::string:
        return "string " + describe_string(value.get_ref<const Json::string_t&>());
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    // These two kinds fall through to the generic text after the switch.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    return "unexpected value";
}

// Walks a value together with its text positions (absent for values that came without text).
class Decoder {
public:
    // The message of the first failure; decoding stops there, so it holds exactly one message.
    std::string error;

    // Members are matched by name; unknown names are skipped, and absent members keep what `out`
    // already held. The n-th member of the object takes the n-th child of `at`, so the positions
    // must be recorded in the order the object iterates. A failure can leave `out` partly filled.
    bool decode(const Json& value, const JsonPositions* at, Settings& out)
    {
        if (!value.is_object())
            return invalid_type(value, at, "struct Settings");
        std::size_t index = 0;
        for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
            // The index advances for skipped names too, so later members still line up with their
            // positions.
            const JsonPositions* member_at = child(at, index++);
            bool ok = true;
            if (name == "hotkey")
                ok = decode_string(member, member_at, out.hotkey);
            else if (name == "autostart")
                ok = decode_bool(member, member_at, out.autostart);
            else if (name == "theme")
                ok = decode_string(member, member_at, out.theme);
            else if (name == "max_results")
                ok = decode_u32(member, member_at, out.max_results);
            else if (name == "file_extensions")
                ok = decode_string(member, member_at, out.file_extensions);
            else if (name == "registered_items")
                ok = decode_items(member, member_at, out.registered_items);
            else if (name == "pinned_items")
                ok = decode_strings(member, member_at, out.pinned_items);
            else if (name == "sections")
                ok = decode_sections(member, member_at, out.sections);
            else if (name == "pinned_columns")
                ok = decode_u32(member, member_at, out.pinned_columns);
            else if (name == "pinned_rows")
                ok = decode_u32(member, member_at, out.pinned_rows);
            else if (name == "excluded_patterns")
                ok = decode_strings(member, member_at, out.excluded_patterns);
            else if (name == "debug_log")
                ok = decode_bool(member, member_at, out.debug_log);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    // Returns null when no positions were given or there are fewer children than the index;
    // messages built from it then carry no location.
    static const JsonPositions* child(const JsonPositions* at, std::size_t index)
    {
        if (at == nullptr || index >= at->children.size())
            return nullptr;
        return &at->children[index];
    }

    // Sets the message and, when a position is known, appends its description; it always returns
    // false, so callers can return its result directly.
    bool fail_at(std::string message, const JsonPositions* at)
    {
        error = std::move(message);
        if (at != nullptr)
            error += describe_position(at->value);
        return false;
    }

    bool invalid_type(const Json& value, const JsonPositions* at, std::string_view expected)
    {
        return fail_at("invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected), at);
    }

    bool decode_string(const Json& value, const JsonPositions* at, std::string& out)
    {
        if (!value.is_string())
            return invalid_type(value, at, "a string");
        out = value.get_ref<const Json::string_t&>();
        return true;
    }

    bool decode_bool(const Json& value, const JsonPositions* at, bool& out)
    {
        if (!value.is_boolean())
            return invalid_type(value, at, "a boolean");
        out = value.get<bool>();
        return true;
    }

    // Accepts whole numbers from 0 to 4294967295, stored as unsigned or signed. 4294967296 fails
    // with "invalid value: integer `4294967296`, expected u32", and -1 fails the same way. A float
    // such as 5.0 is an invalid type, not an invalid value.
    bool decode_u32(const Json& value, const JsonPositions* at, std::uint32_t& out)
    {
        constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
        if (value.is_number_unsigned()) {
            auto number = value.get<std::uint64_t>();
            if (number > kMax)
                return fail_at("invalid value: " + describe_unexpected(value) + ", expected u32", at);
            out = static_cast<std::uint32_t>(number);
            return true;
        }
        if (value.is_number_integer()) { // signed: negative text, "-0", or a value built in code
            auto number = value.get<std::int64_t>();
            if (number < 0 || static_cast<std::uint64_t>(number) > kMax)
                return fail_at("invalid value: " + describe_unexpected(value) + ", expected u32", at);
            out = static_cast<std::uint32_t>(number);
            return true;
        }
        return invalid_type(value, at, "u32");
    }

    // Fills a local vector and moves it into `out` only when every element decodes, so on failure
    // `out` keeps its earlier value.
    bool decode_strings(const Json& value, const JsonPositions* at, std::vector<std::string>& out)
    {
        if (!value.is_array())
            return invalid_type(value, at, "a sequence");
        std::vector<std::string> result;
        result.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value) {
            // emplace_back adds an empty string for decode_string to fill; the index gives each
            // element its own position.
            if (!decode_string(element, child(at, index++), result.emplace_back()))
                return false;
        }
        out = std::move(result);
        return true;
    }

    bool decode_sections(const Json& value, const JsonPositions* at, std::vector<SectionConfig>& out)
    {
        if (!value.is_array())
            return invalid_type(value, at, "a sequence");
        std::vector<SectionConfig> result;
        result.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value) {
            if (!decode_section(element, child(at, index++), result.emplace_back()))
                return false;
        }
        out = std::move(result);
        return true;
    }

    // Unknown members are ignored, and both id and visible are required. For {} the missing `id`
    // is reported first, at the section's own position.
    bool decode_section(const Json& value, const JsonPositions* at, SectionConfig& out)
    {
        if (!value.is_object())
            return invalid_type(value, at, "struct SectionConfig");
        bool has_id = false;
        bool has_visible = false;
        std::size_t index = 0;
        for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
            const JsonPositions* member_at = child(at, index++);
            if (name == "id") {
                if (!decode_string(member, member_at, out.id))
                    return false;
                has_id = true;
            } else if (name == "visible") {
                if (!decode_bool(member, member_at, out.visible))
                    return false;
                has_visible = true;
            }
        }
        if (!has_id)
            return fail_at("missing field `id`", at);
        if (!has_visible)
            return fail_at("missing field `visible`", at);
        return true;
    }

    // A string element becomes a bare item holding that path. Any other element must be an object
    // that read_full_item accepts; otherwise the element fails with the single untagged message.
    bool decode_items(const Json& value, const JsonPositions* at, std::vector<RegisteredItem>& out)
    {
        if (!value.is_array())
            return invalid_type(value, at, "a sequence");
        std::vector<RegisteredItem> result;
        result.reserve(value.size());
        std::size_t index = 0;
        for (const auto& element : value) {
            const JsonPositions* element_at = child(at, index++);
            if (element.is_string()) {
                result.emplace_back(element.get<std::string>());
                continue;
            }
            RegisteredItem::Full full;
            if (!element.is_object() || !read_full_item(element, full))
                return fail_at(std::string(kUntaggedItemMessage), element_at);
            result.emplace_back(std::move(full));
        }
        out = std::move(result);
        return true;
    }

    // The object form; any deviation only says "no", the caller reports the untagged-enum message.
    static bool read_full_item(const Json& value, RegisteredItem::Full& out)
    {
        // Path is the only required member. Type, name and tags keep the values of a default-built
        // Full when absent. Null clears name or tags, any other wrong type rejects the whole
        // element, and unknown members are ignored.
        bool has_path = false;
        for (const auto& [name, member] : value.get_ref<const Json::object_t&>()) {
            if (name == "path") {
                if (!member.is_string())
                    return false;
                out.path = member.get<std::string>();
                has_path = true;
            } else if (name == "type") {
                if (!member.is_string())
                    return false;
                out.type = member.get<std::string>();
            } else if (name == "name") {
                if (member.is_null())
                    out.name.reset();
                else if (member.is_string())
                    out.name = member.get<std::string>();
                else
                    return false;
            } else if (name == "tags") {
                if (member.is_null()) {
                    out.tags.reset();
                    continue;
                }
                if (!member.is_array())
                    return false;
                std::vector<std::string> tags;
                for (const auto& tag : member) {
                    if (!tag.is_string())
                        return false;
                    tags.push_back(tag.get<std::string>());
                }
                out.tags = std::move(tags);
            }
        }
        return has_path;
    }
};

} // namespace

// For values built in code, with no text behind them: errors carry no position.
Result<Settings> decode_settings(const Json& value)
{
    Settings settings;
    Decoder decoder;
    if (!decoder.decode(value, nullptr, settings))
        return fail(std::move(decoder.error));
    return settings;
}

// For parsed text: the positions let each error name where in the file it lies.
Result<Settings> decode_settings(const ParsedJson& parsed)
{
    Settings settings;
    Decoder decoder;
    if (!decoder.decode(parsed.value, &parsed.positions, settings))
        return fail(std::move(decoder.error));
    return settings;
}

// A syntax error from parse_strict_json is returned unchanged; a file that parses then goes
// through the decoder, whose errors carry positions.
Result<Settings> parse_settings_text(std::string_view text)
{
    auto parsed = parse_strict_json(text);
    if (!parsed)
        return fail(std::move(parsed.error()));
    return decode_settings(*parsed);
}

} // namespace quill::settings
