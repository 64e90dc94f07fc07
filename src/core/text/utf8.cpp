/*
 * Checks, decodes and encodes UTF-8 without any library, and none of the functions keeps state.
 * first_invalid_utf8 walks the whole text and narrows the allowed range of each second byte to
 * reject overlong forms, surrogates and values above U+10FFFF. first_character decodes only the
 * front character and rejects the same cases by testing the decoded value instead. append_utf8
 * encodes a value in its shortest form.
 */
#include "core/text/utf8.h"

namespace quill {

std::optional<std::size_t> first_invalid_utf8(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t size = text.size();
    auto byte_at = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    while (i < size) {
        unsigned char lead = byte_at(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80; // range of the second byte, narrowed to exclude overlong forms,
        unsigned char high = 0xBF; // surrogates and code points above U+10FFFF
        // Leads C0 and C1 could only start overlong two-byte forms, and F5 to FF would encode past
        // U+10FFFF, so they fall to the else branch together with a stray continuation byte 80 to
        // BF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 followed by 80 to 9F would be an overlong form of a code point below U+0800; ED
            // followed by A0 to BF would encode the surrogates U+D800 to U+DFFF.
            if (lead == 0xE0)
                low = 0xA0;
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // F0 followed by 80 to 8F would be overlong, below U+10000; F4 followed by 90 to BF
            // would lie above U+10FFFF.
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        // The offset returned is the lead's even when a later byte is at fault or the text ends
        // mid-character: "\xE2\x82" passes the second-byte test but runs out at k = 2, giving 0.
        if (i + 1 >= size || byte_at(i + 1) < low || byte_at(i + 1) > high)
            return i;
        for (std::size_t k = 2; k < length; ++k) {
            if (i + k >= size || (byte_at(i + k) & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return std::nullopt;
}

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
    // The mask tests pick the form from the lead: 0xC3 & 0xE0 is 0xC0, so two bytes. Continuation
    // bytes 80 to BF and leads F8 to FF match no form and get length 0.
    const Form form = (lead & 0xE0) == 0xC0 ? Form { 2, 0x1F, 0x80 }
        : (lead & 0xF0) == 0xE0             ? Form { 3, 0x0F, 0x800 }
        : (lead & 0xF8) == 0xF0             ? Form { 4, 0x07, 0x10000 }
                                            : Form { 0, 0, 0 };
    if (form.length == 0 || text.size() < form.length)
        return std::nullopt;
    char32_t code_point = lead & form.lead_bits;
    for (std::size_t i = 1; i < form.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        code_point = code_point << 6 | (byte & 0x3F);
    }
    // The limits are checked on the decoded value. C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong; ED A0 80 gives 0xD800, a surrogate; F5 80 80 80 gives 0x140000, above
    // the limit.
    if (code_point < form.smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
        return std::nullopt;
    return std::pair { code_point, form.length };
}

// The caller must pass a scalar value, because the branches only choose the byte count by
// magnitude. For 0xE9, 0xE9 >> 6 is 3, giving C3, and 0xE9 & 0x3F is 0x29, giving A9.
void append_utf8(std::string& out, std::uint32_t code_point)
{
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

} // namespace quill
