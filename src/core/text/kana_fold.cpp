#include "core/text/kana_fold.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/text/utf8.h"

namespace quill {

namespace {

constexpr char32_t kLongVowelMark = 0x30FC;
constexpr char32_t kCombiningVoicedMark = 0x3099;
constexpr char32_t kCombiningSemiVoicedMark = 0x309A;

// U+FF61 to U+FF9F in their full-width forms; the two marks become the combining ones, which the
// fold then joins to the letter before them.
constexpr std::array<char32_t, 63> kFullWidthOfHalfWidth = { 0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1,
    0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA,
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6,
    0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0,
    0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3,
    kCombiningVoicedMark, kCombiningSemiVoicedMark };

// The vowel of each katakana letter from U+30A1, '-' for the two that have none (small tsu and n).
constexpr std::string_view kVowelOfKatakana = "aaiiuueeoo"
                                              "aaiiuueeoo"
                                              "aaiiuueeoo"
                                              "aaii-uueeoo"
                                              "aiueo"
                                              "aaaiiiuuueeeooo"
                                              "aiueo"
                                              "aauuoo"
                                              "aiueo"
                                              "aaieo"
                                              "-uaeaieo";
static_assert(kVowelOfKatakana.size() == 0x30FA - 0x30A1 + 1);

// One code point as the fold sees it, before marks are joined and long vowels spelt out.
char32_t fold_one(char32_t code_point)
{
    if (code_point >= 0xFF01 && code_point <= 0xFF5E)
        return code_point - 0xFEE0;
    if (code_point == 0x3000)
        return U' ';
    if (code_point >= 0xFF61 && code_point <= 0xFF9F)
        return kFullWidthOfHalfWidth[code_point - 0xFF61];
    // Hiragana and their iteration marks sit 0x60 below the matching katakana.
    if ((code_point >= 0x3041 && code_point <= 0x3096) || code_point == 0x309D || code_point == 0x309E)
        return code_point + 0x60;
    return code_point;
}

// The voiced (ga) or semi-voiced (pa) letter of `letter`, if it has one.
std::optional<char32_t> with_mark(char32_t letter, char32_t mark)
{
    constexpr std::array<char32_t, 5> kHaRow = { 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB };
    const bool ha_row = std::ranges::find(kHaRow, letter) != kHaRow.end();
    if (mark == kCombiningSemiVoicedMark)
        return ha_row ? std::optional(letter + 2) : std::nullopt;
    // Ka to to (but not small tsu), and the ha row: the voiced letter is the next code point.
    constexpr std::array<char32_t, 15> kNextIsVoiced = { 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9,
        0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8 };
    if (ha_row || std::ranges::find(kNextIsVoiced, letter) != kNextIsVoiced.end())
        return letter + 1;
    if (letter == 0x30A6) // u becomes vu
        return 0x30F4;
    if (letter >= 0x30EF && letter <= 0x30F2) // wa, wi, we, wo
        return letter + 8;
    if (letter == 0x30FD) // the iteration mark
        return 0x30FE;
    return std::nullopt;
}

std::optional<char32_t> vowel_of(char32_t letter)
{
    switch (katakana_vowel(letter)) {
    case 'a':
        return 0x30A2;
    case 'i':
        return 0x30A4;
    case 'u':
        return 0x30A6;
    case 'e':
        return 0x30A8;
    case 'o':
        return 0x30AA;
    default:
        return std::nullopt;
    }
}

} // namespace

char katakana_vowel(char32_t code_point)
{
    if (!is_katakana_letter(code_point))
        return '\0';
    const char vowel = kVowelOfKatakana[code_point - 0x30A1];
    return vowel == '-' ? '\0' : vowel;
}

bool has_katakana(std::string_view utf8)
{
    // Katakana letters are encoded E3 82 A1 to E3 83 BA.
    for (auto at = utf8.find('\xE3'); at != std::string_view::npos && at + 2 < utf8.size();
         at = utf8.find('\xE3', at + 1)) {
        const auto second = static_cast<unsigned char>(utf8[at + 1]);
        const auto third = static_cast<unsigned char>(utf8[at + 2]);
        const char32_t code_point = 0x3000 | (second & 0x3F) << 6 | (third & 0x3F);
        if ((second == 0x82 || second == 0x83) && is_katakana_letter(code_point))
            return true;
    }
    return false;
}

std::string fold_kana_and_width(std::string_view utf8)
{
    if (std::ranges::all_of(utf8, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return std::string(utf8);

    std::string folded;
    folded.reserve(utf8.size());
    // The last character is held back until the next one shows whether a mark joins it.
    constexpr char32_t kNothingHeld = 0xFFFFFFFF;
    char32_t held = kNothingHeld;
    const auto flush = [&] {
        if (held != kNothingHeld)
            append_utf8(folded, held);
        held = kNothingHeld;
    };
    while (!utf8.empty()) {
        const auto character = first_character(utf8);
        if (!character) {
            flush();
            folded.push_back(utf8.front());
            utf8.remove_prefix(1);
            continue;
        }
        utf8.remove_prefix(character->second);
        const char32_t code_point = fold_one(character->first);
        if (code_point == kCombiningVoicedMark || code_point == kCombiningSemiVoicedMark) {
            if (const auto marked = with_mark(held, code_point)) {
                held = *marked;
                continue;
            }
        }
        if (code_point == kLongVowelMark) {
            if (const auto vowel = vowel_of(held)) {
                flush();
                held = *vowel;
                continue;
            }
        }
        flush();
        held = code_point;
    }
    flush();
    return folded;
}

} // namespace quill
