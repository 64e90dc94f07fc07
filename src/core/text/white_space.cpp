#include "core/text/white_space.h"

#include <optional>
#include <utility>

namespace quill {

namespace {

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The well-formed UTF-8 character at the front of the text and its length in bytes; nothing for
// ill-formed bytes (overlong forms and surrogates included).
std::optional<std::pair<char32_t, std::size_t>> first_character(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return std::pair { char32_t { lead }, std::size_t { 1 } };
    // Length, payload bits of the lead byte and the smallest code point that needs this length.
    struct Form {
        std::size_t length;
        unsigned char lead_bits;
        char32_t smallest;
    };
    const Form form = (lead & 0xE0) == 0xC0 ? Form { 2, 0x1F, 0x80 }
        : (lead & 0xF0) == 0xE0             ? Form { 3, 0x0F, 0x800 }
        : (lead & 0xF8) == 0xF0             ? Form { 4, 0x07, 0x10000 }
                                            : Form { 0, 0, 0 };
    if (form.length == 0 || text.size() < form.length)
        return std::nullopt;
    char32_t code_point = lead & form.lead_bits;
    for (std::size_t i = 1; i < form.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!is_continuation(byte))
            return std::nullopt;
        code_point = code_point << 6 | (byte & 0x3F);
    }
    if (code_point < form.smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return std::nullopt;
    return std::pair { code_point, form.length };
}

std::size_t leading_white_space_length(std::string_view text)
{
    auto character = first_character(text);
    return character && is_white_space(character->first) ? character->second : 0;
}

std::size_t trailing_white_space_length(std::string_view text)
{
    std::size_t start = text.size();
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
