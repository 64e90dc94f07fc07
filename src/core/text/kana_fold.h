#pragma once

#include <string>
#include <string_view>

namespace quill {

// The form in which text typed with an input method in another mode still meets the name it means:
// full-width ASCII and the ideographic space become ASCII; half-width katakana become full-width,
// with a half-width voiced or semi-voiced mark joined to the letter before it, and so does a
// combining mark; hiragana become katakana; a long-vowel mark after a kana becomes that kana's
// vowel, so "クローム", "くろーむ", "ｸﾛｰﾑ" and "クロオム" all read "クロオム". Other text is kept as
// it is, ill-formed bytes included. Our own tables, so the Windows build needs no ICU.
std::string fold_kana_and_width(std::string_view utf8);

// U+30A1 (small a) to U+30FA (vo), the katakana letters that the fold leaves kana as.
constexpr bool is_katakana_letter(char32_t code_point)
{
    return code_point >= 0x30A1 && code_point <= 0x30FA;
}

// Whether the text holds a katakana letter.
bool has_katakana(std::string_view utf8);

// The vowel a katakana letter ends on ('a', 'i', 'u', 'e' or 'o'), small letters included; '\0' for
// the small tsu, the syllabic n and whatever is not a katakana letter.
char katakana_vowel(char32_t code_point);

} // namespace quill
