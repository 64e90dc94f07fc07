/*
 * Sets one bit of a 64-bit mask for each byte of the text, at the position that a compile-time
 * table gives that byte value.
 */
#include "core/listing/byte_mask.h"

#include <array>

namespace quill::listing {

std::uint64_t byte_mask(std::string_view text)
{
    static constexpr auto kBitOfByte = [] {
        std::array<std::uint8_t, 256> bits {};
        for (int byte = 0; byte < 256; ++byte) {
            // Lower-case letters take bits 0–25 and digits 26–35; every other byte wraps onto
            // 36–63, so bytes 64 and 92 both take bit 44.
            if (byte >= 'a' && byte <= 'z')
                bits[byte] = static_cast<std::uint8_t>(byte - 'a');
            else if (byte >= '0' && byte <= '9')
                bits[byte] = static_cast<std::uint8_t>(26 + byte - '0');
            else
                bits[byte] = static_cast<std::uint8_t>(36 + byte % 28);
        }
        return bits;
    }();
    std::uint64_t mask = 0;
    for (char byte : text)
        mask |= std::uint64_t { 1 } << kBitOfByte[static_cast<unsigned char>(byte)];
    return mask;
}

} // namespace quill::listing
