/*
 * Converts between file-system paths and UTF-8 text. path_text passes the path's native string to
 * one of two native_text overloads, picked by whether that string is wide or narrow, and
 * path_from_text builds a path from the bytes read as char8_t. In both directions ill-formed input
 * becomes U+FFFD.
 */
#include "core/text/path_text.h"

#include <cstdint>

#include "core/text/utf8.h"

namespace quill {

namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// How many bytes from `at` form the longest start of a well-formed sequence that is cut short or
// broken: they are replaced together, as Unicode recommends.
std::size_t ill_formed_part_length(std::string_view bytes, std::size_t at)
{
    auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte_at(at);
    std::size_t expected = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        expected = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        expected = 3;
        // After E0 the second byte must be A0 to BF, since lower ones would spell a shorter form,
        // and after ED it must be 80 to 9F, which leaves out the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        expected = 4;
        // F0 needs 90 to BF against overlong forms, and F4 needs 80 to 8F to stay at or below
        // U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A stray continuation byte, C0, C1 or F5 to FF is an ill-formed part of its own.
        return 1;
    }
    std::size_t length = 1;
    while (length < expected && at + length < bytes.size()) {
        unsigned char next = byte_at(at + length);
        // Only the second byte has the narrowed range. For E0 80 it fails at once, so the length
        // is 1 and each byte gets its own replacement.
        bool fits = length == 1 ? (next >= low && next <= high) : (next & 0xC0) == 0x80;
        if (!fits)
            break;
        ++length;
    }
    return length;
}

[[maybe_unused]] std::string native_text(std::wstring_view units)
{
    std::string text;
    text.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Each unit is taken as a UTF-16 code unit.
        auto unit = static_cast<std::uint32_t>(units[i]) & 0xFFFF;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size()) {
            auto next = static_cast<std::uint32_t>(units[i + 1]) & 0xFFFF;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // A high then a low surrogate join: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate left unpaired becomes U+FFFD.
        append_utf8(text, unit >= 0xD800 && unit <= 0xDFFF ? kReplacementCharacter : unit);
    }
    return text;
}

[[maybe_unused]] std::string native_text(std::string_view bytes)
{
    return replace_invalid_utf8(bytes);
}

} // namespace

std::string replace_invalid_utf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        auto bad = first_invalid_utf8(bytes);
        if (!bad) {
            text.append(bytes);
            break;
        }
        text.append(bytes.substr(0, *bad));
        append_utf8(text, kReplacementCharacter);
        // The part's length is at least 1, so every pass consumes bytes.
        bytes.remove_prefix(*bad + ill_formed_part_length(bytes, *bad));
    }
    return text;
}

std::string path_text(const std::filesystem::path& path)
{
    return native_text(path.native());
}

std::filesystem::path path_from_text(std::string_view utf8)
{
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

} // namespace quill
