#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quill {

// Byte offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF); nothing when the whole text is well-formed.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

inline bool is_valid_utf8(std::string_view text)
{
    return !first_invalid_utf8(text).has_value();
}

// The well-formed UTF-8 character at the front of the text and its length in bytes; nothing for
// ill-formed bytes (overlong forms and surrogates included) and for empty text.
std::optional<std::pair<char32_t, std::size_t>> first_character(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value.
void append_utf8(std::string& out, std::uint32_t code_point);

} // namespace quill
