#pragma once

#include <string_view>
#include <vector>

namespace quill {

// The characters to look for on the keyboard for a combination's main key, best first; empty for a
// named key ("Space", "F5"). The settings page records a letter in upper case whether or not Shift
// was held (Shift is a modifier of its own in the text), so a letter names its key by the key's
// unshifted character first and only then by the character as written.
std::vector<char32_t> key_characters(std::string_view key);

} // namespace quill
