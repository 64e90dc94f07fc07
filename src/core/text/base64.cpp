/*
 * Encodes bytes as Base64 three at a time, and pads the final group when one or two bytes are
 * left.
 */
#include "core/text/base64.h"

#include <cstdint>

namespace quill {

std::string encode_base64(std::string_view bytes)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    auto byte_at = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };

    std::string out;
    // Four characters for each started group: 5 bytes reserve 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, which are split into four 6-bit alphabet indexes.
        std::uint32_t group = byte_at(i) << 16 | byte_at(i + 1) << 8 | byte_at(i + 2);
        out.push_back(kAlphabet[group >> 18]);
        out.push_back(kAlphabet[(group >> 12) & 0x3F]);
        out.push_back(kAlphabet[(group >> 6) & 0x3F]);
        out.push_back(kAlphabet[group & 0x3F]);
    }
    const std::size_t left = bytes.size() - i;
    if (left == 0)
        return out;
    // One leftover byte gives two characters and "==", two give three and "=": "M" becomes "TQ==".
    std::uint32_t group = byte_at(i) << 16 | (left == 2 ? byte_at(i + 1) << 8 : 0);
    out.push_back(kAlphabet[group >> 18]);
    out.push_back(kAlphabet[(group >> 12) & 0x3F]);
    out.push_back(left == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=');
    out.push_back('=');
    return out;
}

} // namespace quill
