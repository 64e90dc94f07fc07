#pragma once

#include <string>
#include <string_view>

namespace quill::listing {

// Whether a word begins at `at` in `text`: at the start, or right after white space or punctuation.
bool begins_word(std::u32string_view text, std::size_t at);

// The same for UTF-8 text and a byte offset at which a character begins.
bool begins_word(std::string_view utf8, std::size_t at);

// Whether `query` is one slip of the finger away from how `text` begins: one character typed too
// many, one left out, one wrong, or two neighbours swapped. That is, the optimal string alignment
// distance from `query` to some prefix of `text` is at most 1 (so a prefix as long as the query
// after the edit). A query that `text` begins with counts too.
bool within_one_edit_of_start(std::u32string_view query, std::u32string_view text);

// Whether that holds where any word of `text` begins.
bool within_one_edit_of_a_word_start(std::u32string_view query, std::u32string_view text);

// The same for ASCII query and text, which most names are, without decoding them.
bool within_one_edit_of_a_word_start_ascii(std::string_view query, std::string_view text);

} // namespace quill::listing
