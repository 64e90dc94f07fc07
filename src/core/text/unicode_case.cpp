#include "core/text/unicode_case.h"

#include <cstdint>

#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace quill {

namespace {

// kBlockOfCodePoints, kBlockEntries, kLowerDeltas, kLowerExpansions and their flag constants.
#include "core/text/lower_case_table.inc"

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

std::uint16_t entry_of(char32_t code_point)
{
    auto block = kBlockOfCodePoints[code_point >> kBlockShift];
    return kBlockEntries[(static_cast<std::size_t>(block) << kBlockShift) | (code_point & ((1u << kBlockShift) - 1))];
}

bool is_case_ignorable(std::uint16_t entry)
{
    return (entry & kCaseIgnorableBit) != 0;
}

bool is_cased(std::uint16_t entry)
{
    return (entry & kCasedBit) != 0;
}

// Decodes well-formed UTF-8 (the caller has replaced every ill-formed part).
std::u32string code_points_of(std::string_view utf8)
{
    std::u32string code_points;
    code_points.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code_point = length == 1 ? lead
            : length == 2                 ? (lead & 0x1F)
            : length == 3                 ? (lead & 0x0F)
                                          : (lead & 0x07);
        for (std::size_t k = 1; k < length; ++k)
            code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        code_points.push_back(code_point);
        i += length;
    }
    return code_points;
}

// Whether, skipping case-ignorable characters, a cased letter comes next in the given direction.
// A character that is both (U+0345, for one) counts as ignorable, as ICU's root locale does.
bool cased_letter_beside(const std::u32string& text, std::size_t at, int direction)
{
    auto i = static_cast<std::ptrdiff_t>(at) + direction;
    for (; i >= 0 && i < static_cast<std::ptrdiff_t>(text.size()); i += direction) {
        auto entry = entry_of(text[static_cast<std::size_t>(i)]);
        if (is_case_ignorable(entry))
            continue;
        return is_cased(entry);
    }
    return false;
}

// Capital sigma at the end of a word lowers to the final form: a cased letter before it and none
// after it, whatever case-ignorable characters (apostrophes, accents) stand between.
bool ends_word(const std::u32string& text, std::size_t at)
{
    return cased_letter_beside(text, at, -1) && !cased_letter_beside(text, at, +1);
}

void append_lowered(std::string& out, const std::u32string& text, std::size_t at)
{
    char32_t code_point = text[at];
    if (code_point == kCapitalSigma) {
        append_utf8(out, ends_word(text, at) ? kFinalSigma : kSmallSigma);
        return;
    }
    auto entry = entry_of(code_point);
    auto index = static_cast<std::size_t>(entry & kIndexMask);
    if ((entry & kExpansionBit) != 0) {
        const char32_t* expansion = &kLowerExpansions[index];
        for (char32_t k = 1; k <= expansion[0]; ++k)
            append_utf8(out, expansion[k]);
        return;
    }
    append_utf8(out, static_cast<char32_t>(static_cast<std::int32_t>(code_point) + kLowerDeltas[index]));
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

    std::string well_formed;
    if (!is_valid_utf8(utf8)) {
        well_formed = replace_invalid_utf8(utf8);
        utf8 = well_formed;
    }
    auto text = code_points_of(utf8);
    std::string lowered;
    lowered.reserve(utf8.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i)
        append_lowered(lowered, text, i);
    return lowered;
}

} // namespace quill
