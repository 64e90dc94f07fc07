#pragma once

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::bridge {

// Anything larger than these is refused before it is buffered: the bridge reads bytes from any
// process on the machine, and a test never sends more.
inline constexpr std::size_t kMaxHeadBytes = std::size_t { 16 } * 1024;
inline constexpr std::size_t kMaxTargetBytes = std::size_t { 4 } * 1024;
inline constexpr std::size_t kMaxHeaderCount = 64;
inline constexpr std::size_t kMaxBodyBytes = std::size_t { 4 } * 1024 * 1024;

struct HttpError {
    int status = 400;
    std::string reason;
};

template <typename T> using HttpResult = std::expected<T, HttpError>;

struct RequestHead {
    std::string method;
    // Percent-decoded; always starts with "/".
    std::string path;
    std::map<std::string, std::string, std::less<>> query;
    // Names lower-cased, values with the surrounding white space removed, in arrival order.
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t content_length = 0;

    [[nodiscard]] std::optional<std::string_view> header(std::string_view lower_name) const;
    [[nodiscard]] std::optional<std::string_view> query_value(std::string_view key) const;
};

// The offset just past the blank line that ends the head, once it has arrived.
std::optional<std::size_t> find_head_end(std::string_view received);

// Parses a request head: the request line and header lines, each ended by CRLF, up to and
// including the blank line. Only origin-form targets, HTTP/1.0 and 1.1, and bodies announced by a
// single Content-Length are accepted; chunked bodies, folded headers and stray control bytes are not.
HttpResult<RequestHead> parse_request_head(std::string_view head);

// "%XX" escapes only; a malformed escape or a decoded NUL byte fails. `plus_is_space` for query text.
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space);

} // namespace quill::bridge
