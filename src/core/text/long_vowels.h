#pragma once

#include <string>
#include <string_view>

namespace quill {

// Folded text (fold_kana_and_width) with its long vowels left out: a vowel letter after a kana that
// ends on the same vowel, and u after one that ends on o. So "クローム" (folded "クロオム") and
// "kuromu" (クロム) meet, as do "コンピューター" and "konpyu-ta", and "トウキョウ" and "tokyo":
// people type long vowels or leave them out as they please, and names spell them either way.
// Other text is kept as it is.
std::string without_long_vowels(std::string_view folded);

} // namespace quill
