#include "core/text/loose_kana.h"

#include "core/text/kana_fold.h"
#include "core/text/utf8.h"

namespace quill {

namespace {

// The full-size vowel letters; the small ones belong to the syllable before them.
char vowel_letter(char32_t code_point)
{
    switch (code_point) {
    case 0x30A2:
        return 'a';
    case 0x30A4:
        return 'i';
    case 0x30A6:
        return 'u';
    case 0x30A8:
        return 'e';
    case 0x30AA:
        return 'o';
    default:
        return '\0';
    }
}

// ヂ and ヅ as the ジ and ズ they sound like; other code points as they are.
char32_t as_sounded(char32_t code_point)
{
    switch (code_point) {
    case 0x30C2:
        return 0x30B8;
    case 0x30C5:
        return 0x30BA;
    default:
        return code_point;
    }
}

} // namespace

std::string loose_kana(std::string_view folded)
{
    std::string kept;
    kept.reserve(folded.size());
    char vowel_before = '\0';
    while (!folded.empty()) {
        const auto character = first_character(folded);
        if (!character) {
            kept.push_back(folded.front());
            folded.remove_prefix(1);
            vowel_before = '\0';
            continue;
        }
        const std::string_view bytes = folded.substr(0, character->second);
        folded.remove_prefix(character->second);
        const char vowel = vowel_letter(character->first);
        // A long vowel lengthens the syllable before it, so the vowel before stays what a third one
        // is compared with ("ソオオ" is "ソ").
        if (vowel != '\0' && (vowel == vowel_before || (vowel == 'u' && vowel_before == 'o')))
            continue;
        if (const char32_t sounded = as_sounded(character->first); sounded != character->first)
            append_utf8(kept, sounded);
        else
            kept += bytes;
        vowel_before = katakana_vowel(character->first);
    }
    return kept;
}

} // namespace quill
