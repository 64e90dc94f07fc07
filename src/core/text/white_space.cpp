/*
 * Decides Unicode white space from a fixed list and trims it from both ends of UTF-8 text, one
 * whole character at a time from each side. Both ends are decoded through first_character, so
 * trimming stops at ill-formed bytes.
 */
#include "core/text/white_space.h"

#include "core/text/utf8.h"

namespace quill {

namespace {

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

std::size_t leading_white_space_length(std::string_view text)
{
    auto character = first_character(text);
    return character && is_white_space(character->first) ? character->second : 0;
}

std::size_t trailing_white_space_length(std::string_view text)
{
    std::size_t start = text.size();
    // Steps back over continuation bytes to the last character's lead, taking at most four bytes.
    // For "a\xE3\x80\x80", start stops at the E3, and the three-byte tail decodes to U+3000 and is
    // trimmed. A tail that does not decode as exactly one character is not trimmed.
    while (start > 0 && text.size() - start < 4) {
        --start;
        if (!is_continuation(static_cast<unsigned char>(text[start])))
            break;
    }
    auto tail = text.substr(start);
    auto character = first_character(tail);
    if (!character || character->second != tail.size())
        return 0;
    return is_white_space(character->first) ? tail.size() : 0;
}

} // namespace

bool is_white_space(char32_t code_point)
{
    switch (code_point) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return code_point >= 0x2000 && code_point <= 0x200A;
    }
}

std::string_view trim_white_space(std::string_view utf8)
{
    while (auto length = leading_white_space_length(utf8))
        utf8.remove_prefix(length);
    while (auto length = trailing_white_space_length(utf8))
        utf8.remove_suffix(length);
    return utf8;
}

} // namespace quill
