/*
 * Decodes UTF-16 units to code points one unit at a time, pairing a high surrogate with the low
 * one right after it.
 */
#include "core/pe/utf16.h"

namespace quill::pe {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

bool is_high_surrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u32string decode_utf16(std::u16string_view units)
{
    std::u32string code_points;
    code_points.reserve(units.size());
    for (std::size_t index = 0; index < units.size(); ++index) {
        const char16_t unit = units[index];
        if (is_high_surrogate(unit) && index + 1 < units.size() && is_low_surrogate(units[index + 1])) {
            const char16_t low = units[++index];
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code_points.push_back(0x10000 + ((char32_t { unit } - 0xD800) << 10) + (char32_t { low } - 0xDC00));
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            // A lone low surrogate, or a high one at the end or before a unit that is not a low
            // surrogate, becomes one U+FFFD.
            code_points.push_back(replacement_character);
        } else {
            code_points.push_back(unit);
        }
    }
    return code_points;
}

} // namespace quill::pe
