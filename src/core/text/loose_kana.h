#pragma once

#include <string>
#include <string_view>

namespace quill {

// Folded text (fold_kana_and_width) spelt the way people type it when they are not careful. Its long
// vowels are left out: a vowel letter after a kana that ends on the same vowel, and u after one that
// ends on o. So "クローム" (folded "クロオム") and "kuromu" (クロム) meet, as do "コンピューター" and
// "konpyu-ta", and "トウキョウ" and "tokyo": people type long vowels or leave them out as they please,
// and names spell them either way. And ヂ and ヅ are read as ジ and ズ, which they sound like: Hepburn
// writes both "zu" ("hizuke" meets 日付, read ヒヅケ), input methods want "du".
// Other text is kept as it is.
std::string loose_kana(std::string_view folded);

} // namespace quill
