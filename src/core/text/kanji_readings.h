#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Marks where a word begins inside a reading, so a query can meet a reading at a later word only:
// "ファイル名を指定して実行" reads "ファイル\x1fメイヲ\x1fシテイシテ\x1fジッコウ". Being no kana,
// the mark also keeps loose_kana from taking a word's first vowel for the long vowel of
// the word before.
inline constexpr char kReadingWordMark = '\x1f';

// Whether the text holds a character that kanji_readings reads.
bool has_kanji(std::string_view utf8);

// The ways a name written partly in kanji is read, in katakana with word starts marked, the likeliest
// first and at most `limit` of them; none when it holds no kanji. `lowered` is the name lower-cased;
// what is not kanji stays as it is, folded as names are (fold_kana_and_width). A run of kanji is read word by word,
// the longest word the table knows first, and kanji no word covers are read one at a time, with the
// sound changes of a compound: a reading ending in ku, ki, tsu or chi before k, s, t or p doubles the
// consonant (学校, がっこう), and a kanji after another element may take a voiced first sound (ごみ箱,
// ごみばこ).
std::vector<std::string> kanji_readings(std::string_view lowered, std::size_t limit);

// The reading without its word marks.
std::string without_word_marks(std::string_view reading);

} // namespace quill
