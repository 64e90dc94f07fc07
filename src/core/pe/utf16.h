#pragma once

#include <string>
#include <string_view>

namespace quill::pe {

// The code points of UTF-16 text; a surrogate without its partner becomes U+FFFD.
std::u32string decode_utf16(std::u16string_view units);

} // namespace quill::pe
