#pragma once

#include <string_view>

namespace quill {

// Unicode's White_Space property: tab to carriage return, space, next line, no-break space, the
// ogham space mark, the typographic spaces, line and paragraph separators, narrow no-break space,
// medium mathematical space and ideographic space. The set is stable across Unicode versions,
// which lets code that must build without ICU (the Windows cross build) share it.
bool is_white_space(char32_t code_point);

// The UTF-8 text without white space at either end; the white space inside stays. Ill-formed
// bytes are not white space.
std::string_view trim_white_space(std::string_view utf8);

} // namespace quill
