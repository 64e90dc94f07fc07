#include "core/text/unicode_case.h"

#include <unicode/ustring.h>

namespace quill {

namespace {

constexpr UChar32 kReplacementCharacter = 0xFFFD;

std::u16string to_utf16(std::string_view utf8)
{
    std::u16string units(utf8.size(), u'\0'); // never more UTF-16 units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units.data(), static_cast<int32_t>(units.size()), &length, utf8.data(),
        static_cast<int32_t>(utf8.size()), kReplacementCharacter, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    units.resize(static_cast<std::size_t>(length));
    return units;
}

std::string to_utf8(std::u16string_view units)
{
    std::string bytes(units.size() * 3, '\0'); // a UTF-16 unit never needs more than 3 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(bytes.data(), static_cast<int32_t>(bytes.size()), &length, units.data(),
        static_cast<int32_t>(units.size()), kReplacementCharacter, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    bytes.resize(static_cast<std::size_t>(length));
    return bytes;
}

bool is_ascii(std::string_view text)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

std::string lower_case(std::string_view utf8)
{
    // Plain ASCII is by far the common case (paths, program names) and maps byte for byte.
    if (is_ascii(utf8)) {
        std::string lowered(utf8);
        for (char& c : lowered) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return lowered;
    }

    auto units = to_utf16(utf8);
    std::u16string lowered(units.size(), u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), units.data(),
            static_cast<int32_t>(units.size()), "", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // Some mappings grow ("İ" lowers to two code points); the first call said by how much.
            lowered.assign(static_cast<std::size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(status))
            return {};
        lowered.resize(static_cast<std::size_t>(length));
        return to_utf8(lowered);
    }
    return {};
}

} // namespace quill
