#pragma once

#include <string>
#include <string_view>

namespace quill {

// Full Unicode lower-case mapping, independent of the user's locale ("İ" becomes "i̇", "ẞ" becomes
// "ß"). Ill-formed UTF-8 in the input comes out as U+FFFD, so any bytes give an answer.
std::string lower_case(std::string_view utf8);

} // namespace quill
