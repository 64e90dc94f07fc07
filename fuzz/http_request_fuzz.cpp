// The test bridge reads request heads from any local process; whatever arrives must parse into a
// bounded request or a refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "test_bridge/http_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto end = quill::bridge::find_head_end(bytes);
    auto head = quill::bridge::parse_request_head(end ? bytes.substr(0, *end) : bytes);
    if (head) {
        if (head->path.empty() || head->path[0] != '/')
            std::abort();
        if (head->headers.size() > quill::bridge::kMaxHeaderCount
            || head->content_length > quill::bridge::kMaxBodyBytes)
            std::abort();
    }
    static_cast<void>(quill::bridge::percent_decode(bytes, true));
    return 0;
}
