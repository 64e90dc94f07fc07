#pragma once

#include <string>
#include <string_view>

namespace quill {

// Standard Base64 (RFC 4648 alphabet with "+" and "/"), "=" padded, no line breaks.
std::string encode_base64(std::string_view bytes);

} // namespace quill
