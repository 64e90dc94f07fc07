/*
 * Parses an HTTP/1.x request head into a RequestHead, refusing anything outside the narrow form
 * the bridge speaks. parse_request_head splits the head into CRLF-ended lines and passes the first
 * to the request-line parser. That parser percent-decodes the path and splits the query into a
 * map. Each header line then has its name and value bytes checked before it is stored lower-cased
 * and trimmed. Each refusal carries the status the server writes back: 400 mostly, and 414, 431,
 * 413, 501 or 505 for specific limits and unsupported features.
 */
#include "test_bridge/http_request.h"

#include <algorithm>
#include <charconv>

#include "core/text/hex_digit.h"

namespace quill::bridge {

namespace {

HttpError bad_request(std::string reason)
{
    return HttpError { 400, std::move(reason) };
}

bool is_token_char(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // The HTTP token characters are letters, digits and these fifteen symbols; spaces, the colon
    // and anything else make a header name malformed.
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Field values may carry visible ASCII, spaces, tabs and bytes above 0x7f; never other controls.
bool is_field_value_byte(unsigned char c)
{
    return c == '\t' || (c >= 0x20 && c != 0x7f);
}

std::string_view trim_white(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string lower_ascii(std::string_view text)
{
    std::string lowered(text);
    // Only A to Z change, so bytes above 0x7f and the locale have no effect.
    std::ranges::transform(lowered, lowered.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
    return lowered;
}

// Splits on & and decodes with + as space; "a=1&&b" gives a="1" and b="", the empty pair being
// skipped and a key without = getting an empty value.
HttpResult<std::map<std::string, std::string, std::less<>>> parse_query(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> query;
    while (!text.empty()) {
        auto end = text.find('&');
        auto pair = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view {} : text.substr(end + 1);
        if (pair.empty())
            continue;
        auto equals = pair.find('=');
        auto key = percent_decode(pair.substr(0, equals), true);
        auto value = percent_decode(equals == std::string_view::npos ? "" : pair.substr(equals + 1), true);
        if (!key || !value)
            return std::unexpected(bad_request("malformed query"));
        // A key given twice refuses the whole request rather than keeping either value.
        if (!query.emplace(std::move(*key), std::move(*value)).second)
            return std::unexpected(bad_request("repeated query key"));
    }
    return query;
}

HttpResult<void> parse_request_line(std::string_view line, RequestHead& head)
{
    auto first_space = line.find(' ');
    auto last_space = line.rfind(' ');
    // Method and version lie outside the first and last space; a line with one space has no
    // version, and extra spaces land in the target, whose byte check refuses them.
    if (first_space == std::string_view::npos || first_space == last_space)
        return std::unexpected(bad_request("malformed request line"));
    auto method = line.substr(0, first_space);
    auto target = line.substr(first_space + 1, last_space - first_space - 1);
    auto version = line.substr(last_space + 1);

    if (method.empty() || !std::ranges::all_of(method, [](char c) { return c >= 'A' && c <= 'Z'; }))
        return std::unexpected(bad_request("malformed method"));
    // Checked before the target, so an unsupported version gets 505 even when the target is bad
    // too.
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return std::unexpected(HttpError { 505, "only HTTP/1.0 and HTTP/1.1 are spoken here" });
    if (target.size() > kMaxTargetBytes)
        return std::unexpected(HttpError { 414, "target too long" });
    if (target.empty() || target.front() != '/'
        || !std::ranges::all_of(target, [](char c) { return c > 0x20 && c < 0x7f; }))
        return std::unexpected(bad_request("only origin-form targets are accepted"));

    auto question = target.find('?');
    // The path keeps + as is while the query turns it into a space: /a+b?x=a+b gives path "/a+b"
    // and x "a b".
    auto path = percent_decode(target.substr(0, question), false);
    if (!path)
        return std::unexpected(bad_request("malformed path"));
    auto query = parse_query(question == std::string_view::npos ? "" : target.substr(question + 1));
    if (!query)
        return std::unexpected(query.error());

    head.method = std::string(method);
    head.path = std::move(*path);
    head.query = std::move(*query);
    return {};
}

HttpResult<std::size_t> parse_content_length(std::string_view text)
{
    // Digits only, no sign or white space, at most ten of them; leading zeros are accepted.
    if (text.empty() || text.size() > 10 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::unexpected(bad_request("malformed Content-Length"));
    std::size_t length = 0;
    std::from_chars(text.data(), text.data() + text.size(), length);
    if (length > kMaxBodyBytes)
        return std::unexpected(HttpError { 413, "body too large" });
    return length;
}

} // namespace

std::optional<std::string_view> RequestHead::header(std::string_view lower_name) const
{
    // A linear scan in arrival order, so a repeated name yields its first value.
    for (const auto& [name, value] : headers) {
        if (name == lower_name)
            return value;
    }
    return std::nullopt;
}

std::optional<std::string_view> RequestHead::query_value(std::string_view key) const
{
    auto found = query.find(key);
    if (found == query.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::size_t> find_head_end(std::string_view received)
{
    auto end = received.find("\r\n\r\n");
    if (end == std::string_view::npos)
        return std::nullopt;
    // The offset of the first body byte: "GET / HTTP/1.1\r\n\r\nxy" gives 18.
    return end + 4;
}

std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Needs two characters after the %, so a trailing "%4" or "%" fails.
            if (i + 2 >= text.size())
                return std::nullopt;
            int high = hex_digit_value(text[i + 1]);
            int low = hex_digit_value(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%2F" gives '/', so an encoded slash in the path becomes a real one.
            c = static_cast<char>(high * 16 + low);
            if (c == '\0')
                return std::nullopt;
            i += 2;
        } else if (c == '+' && plus_is_space) {
            c = ' ';
        }
        decoded.push_back(c);
    }
    return decoded;
}

HttpResult<RequestHead> parse_request_head(std::string_view head)
{
    if (head.size() > kMaxHeadBytes)
        return std::unexpected(HttpError { 431, "request head too large" });
    if (!head.ends_with("\r\n\r\n"))
        return std::unexpected(bad_request("request head not terminated"));
    // Drops one CRLF of the blank line, so every remaining line ends in CRLF; "GET /
    // HTTP/1.1\r\nHost: x\r\n\r\n" yields two lines.
    head.remove_suffix(2);

    RequestHead request;
    bool first_line = true;
    bool saw_length = false;
    while (!head.empty()) {
        auto end = head.find("\r\n");
        auto line = head.substr(0, end);
        head.remove_prefix(end + 2);
        // Lines are split on CRLF, so any CR or LF left inside one is bare.
        if (line.find('\r') != std::string_view::npos || line.find('\n') != std::string_view::npos)
            return std::unexpected(bad_request("bare CR or LF"));

        if (first_line) {
            first_line = false;
            if (auto parsed = parse_request_line(line, request); !parsed)
                return std::unexpected(parsed.error());
            continue;
        }
        if (line.empty() || line.front() == ' ' || line.front() == '\t')
            return std::unexpected(bad_request("folded or empty header line"));
        auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::unexpected(bad_request("malformed header line"));
        auto name = line.substr(0, colon);
        if (!std::ranges::all_of(name, is_token_char))
            return std::unexpected(bad_request("malformed header name"));
        auto value = line.substr(colon + 1);
        if (!std::ranges::all_of(value, [](char c) { return is_field_value_byte(static_cast<unsigned char>(c)); }))
            return std::unexpected(bad_request("control byte in header value"));
        // Checked before storing, so at most kMaxHeaderCount headers are kept and one more gets
        // 431.
        if (request.headers.size() == kMaxHeaderCount)
            return std::unexpected(HttpError { 431, "too many header lines" });

        auto lowered = lower_ascii(name);
        auto trimmed = trim_white(value);
        if (lowered == "transfer-encoding")
            return std::unexpected(HttpError { 501, "transfer codings are not supported" });
        // A second Content-Length is refused even when its value is the same; the header is also
        // kept among the others.
        if (lowered == "content-length") {
            if (saw_length)
                return std::unexpected(bad_request("repeated Content-Length"));
            saw_length = true;
            auto length = parse_content_length(trimmed);
            if (!length)
                return std::unexpected(length.error());
            request.content_length = *length;
        }
        request.headers.emplace_back(std::move(lowered), std::string(trimmed));
    }
    if (first_line)
        return std::unexpected(bad_request("empty request"));
    return request;
}

} // namespace quill::bridge
