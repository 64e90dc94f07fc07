/*
 * Writes JSON for people to read. PrettyWriter walks a value recursively and appends to its out
 * string. It stops at the first string or member name that is not valid UTF-8 and leaves the
 * message in error, which write_pretty_json turns into a failed Result. append_json_string checks
 * UTF-8 before appending anything, escapes quotes, backslashes and control characters, and passes
 * all other bytes through unchanged. Object members come out in the order the ordered JSON type
 * keeps.
 */
#include "core/json/pretty_writer.h"

#include "core/text/utf8.h"

namespace quill {

namespace {

constexpr std::size_t kIndentWidth = 2;

class PrettyWriter {
public:
    // Dispatches on the value's type; containers recurse with depth + 1 for their children. Only a
    // string that is not UTF-8 makes the result false.
    bool write(const Json& value, int depth)
    {
        switch (value.type()) {
        case Json::value_t::object:
            return write_object(value, depth);
        case Json::value_t::array:
            return write_array(value, depth);
        case Json::value_t::string:
            if (!append_json_string(out, value.get_ref<const Json::string_t&>())) {
                error = "string is not valid UTF-8";
                return false;
            }
            return true;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return true;
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return true;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return true;
        // Floating-point numbers take the library's own text form.
        case Json::value_t::number_float:
            out += value.dump();
            return true;
        // Binary and discarded values have no JSON form here, so they are written as null, the
        // same as a real null.
        case Json::value_t::null:
        case Json::value_t::binary:
        case Json::value_t::discarded:
            out += "null";
            return true;
        }
        return true;
    }

    std::string out;
    std::string error;

private:
    // Starts a new line indented by depth levels: depth 3 gives a newline followed by 6 spaces.
    void new_line(int depth)
    {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(depth) * kIndentWidth, ' ');
    }

    // Members go one per line at depth + 1, and the closing brace returns to the object's own
    // depth. For example, {"a":1} at depth 0 becomes "{\n  \"a\": 1\n}".
    bool write_object(const Json& value, int depth)
    {
        const auto& members = value.get_ref<const Json::object_t&>();
        if (members.empty()) {
            out += "{}";
            return true;
        }
        out.push_back('{');
        bool first = true;
        for (const auto& [name, member] : members) {
            if (!first)
                out.push_back(',');
            first = false;
            new_line(depth + 1);
            if (!append_json_string(out, name)) {
                error = "member name is not valid UTF-8";
                return false;
            }
            out += ": ";
            // A failing member ends the object at once. out keeps the partial text, but
            // write_pretty_json returns only the error.
            if (!write(member, depth + 1))
                return false;
        }
        new_line(depth);
        out.push_back('}');
        return true;
    }

    bool write_array(const Json& value, int depth)
    {
        const auto& elements = value.get_ref<const Json::array_t&>();
        if (elements.empty()) {
            out += "[]";
            return true;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& element : elements) {
            if (!first)
                out.push_back(',');
            first = false;
            new_line(depth + 1);
            if (!write(element, depth + 1))
                return false;
        }
        new_line(depth);
        out.push_back(']');
        return true;
    }
};

} // namespace

bool append_json_string(std::string& out, std::string_view text)
{
    // Validating before the opening quote means a failing call appends nothing to out.
    if (!is_valid_utf8(text))
        return false;
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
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
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out.push_back(kHex[(c >> 4) & 0xF]);
                out.push_back(kHex[c & 0xF]);
            } else {
                // Bytes from 0x20 up, including every byte of a multi-byte UTF-8 sequence, are
                // copied unchanged.
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    return true;
}

// On failure the partial output is dropped and only the message is returned.
Result<std::string> write_pretty_json(const Json& value)
{
    PrettyWriter writer;
    if (!writer.write(value, 0))
        return fail(std::move(writer.error));
    return std::move(writer.out);
}

} // namespace quill
