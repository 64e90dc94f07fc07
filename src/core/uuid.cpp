/*
 * Builds version-4 UUID text from sixteen bytes, and draws those bytes from the platform when a
 * fresh UUID is needed.
 */
#include "core/uuid.h"

namespace quill {

std::string format_uuid_v4(std::array<std::byte, 16> bytes)
{
    // The high nibble of byte 6 becomes the version digit 4, and byte 8 keeps its low six bits
    // under a top 10, so a 0xFF byte gives 0x4F and 0xBF.
    bytes[6] = (bytes[6] & std::byte { 0x0F }) | std::byte { 0x40 };
    bytes[8] = (bytes[8] & std::byte { 0x3F }) | std::byte { 0x80 };

    constexpr const char* kHexDigits = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (at == 4 || at == 6 || at == 8 || at == 10)
            text += '-';
        auto value = std::to_integer<unsigned>(bytes[at]);
        text += kHexDigits[value >> 4];
        text += kHexDigits[value & 0x0F];
    }
    return text;
}

Result<std::string> new_uuid_v4(Platform& platform)
{
    std::array<std::byte, 16> bytes {};
    if (auto drawn = platform.random_bytes(bytes); !drawn)
        return fail(drawn.error());
    return format_uuid_v4(bytes);
}

} // namespace quill
