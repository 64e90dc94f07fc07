/*
 * Decides whether a query is one typing slip away from how a text, or one of its words, begins,
 * and where words begin. The templates work on code units, so the same code serves UTF-32 text and
 * plain ASCII bytes. within_one_edit_of_start_in finds where query and text first differ and then
 * tries each single edit on the rest; the word-start form runs it from every word start. The UTF-8
 * begins_word decodes the character at the offset, then steps back over continuation bytes to
 * decode the one before it.
 */
#include "core/listing/typo_match.h"

#include <algorithm>

#include "core/text/utf8.h"
#include "core/text/white_space.h"

namespace quill::listing {

namespace {

bool separates_words(char32_t code_point)
{
    // Control characters, space and the punctuation runs between digits, capitals and small
    // letters separate words, while digits and letters never do: '-' (0x2D) separates, '0' (0x30)
    // does not.
    if (code_point < 0x80)
        return code_point <= 0x20 || (code_point >= 0x21 && code_point <= 0x2F)
            || (code_point >= 0x3A && code_point <= 0x40) || (code_point >= 0x5B && code_point <= 0x60)
            || (code_point >= 0x7B && code_point <= 0x7E);
    // The ideographic comma and full stop, the corner brackets and the katakana middle dot that
    // separates the words of foreign names.
    return is_white_space(code_point) || code_point == 0x3001 || code_point == 0x3002 || code_point == 0x300C
        || code_point == 0x300D || code_point == 0x30FB;
}

template <typename Char> bool begins_word_in(std::basic_string_view<Char> text, std::size_t at)
{
    return at < text.size() && !separates_words(static_cast<char32_t>(text[at]))
        && (at == 0 || separates_words(static_cast<char32_t>(text[at - 1])));
}

template <typename Char>
bool within_one_edit_of_start_in(std::basic_string_view<Char> query, std::basic_string_view<Char> text)
{
    const std::size_t query_size = query.size();
    const std::size_t shared = std::min(query_size, text.size());
    // The length of the shared beginning: for query "fiefox" and text "firefox" it is 2.
    const std::size_t differ = static_cast<std::size_t>(
        std::ranges::mismatch(query.substr(0, shared), text.substr(0, shared)).in1 - query.begin());
    // The text begins with the whole query, which is no edit at all.
    if (differ == query_size)
        return true;
    // The rest of the query from `query_from` is the text from `text_from`.
    const auto rest_matches = [&](std::size_t query_from, std::size_t text_from) {
        const std::size_t count = query_size - query_from;
        // The bound is tested first, so substr is never asked to start past the end of the text.
        return text_from + count <= text.size() && query.substr(query_from) == text.substr(text_from, count);
    };
    // The text is a proper prefix of the query, so only one extra character at the end can be
    // forgiven: "vim2" against "vim" gives differ 3, and 4 == 3 + 1.
    if (differ == text.size())
        return query_size == text.size() + 1; // one character typed past the end
    // "fierfox" against "firefox": differ is 2, query[2] 'e' is text[3] and query[3] 'r' is
    // text[2], and "fox" follows in both.
    const bool swapped = differ + 1 < query_size && differ + 1 < text.size() && query[differ] == text[differ + 1]
        && query[differ + 1] == text[differ] && rest_matches(differ + 2, differ + 2);
    // "fiefox" against "firefox" fails the first three tests and passes the last: the query from 2
    // ("efox") is the text from 3.
    return rest_matches(differ + 1, differ + 1) // one wrong
        || swapped // two neighbours swapped
        || rest_matches(differ + 1, differ) // one typed too many
        || rest_matches(differ, differ + 1); // one left out
}

template <typename Char>
bool within_one_edit_of_a_word_start_in(std::basic_string_view<Char> query, std::basic_string_view<Char> text)
{
    // Every offset is tried, so the cost is up to the text's length times the query's.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (begins_word_in(text, at) && within_one_edit_of_start_in(query, text.substr(at)))
            return true;
    }
    return false;
}

} // namespace

bool begins_word(std::u32string_view text, std::size_t at)
{
    return begins_word_in(text, at);
}

bool begins_word(std::string_view utf8, std::size_t at)
{
    if (at >= utf8.size())
        return false;
    const auto here = first_character(utf8.substr(at));
    // A character that does not decode at `at` is not taken as a separator.
    if (here && separates_words(here->first))
        return false;
    if (at == 0)
        return true;
    std::size_t before = at - 1;
    // A UTF-8 character is at most four bytes, so at most three continuation bytes are stepped
    // over to reach the previous lead byte.
    while (before > 0 && at - before < 4 && (static_cast<unsigned char>(utf8[before]) & 0xC0) == 0x80)
        --before;
    // Only the bytes before `at` are decoded; a previous character that does not decode means no
    // word begins here.
    const auto previous = first_character(utf8.substr(before, at - before));
    return previous && separates_words(previous->first);
}

bool within_one_edit_of_start(std::u32string_view query, std::u32string_view text)
{
    return within_one_edit_of_start_in(query, text);
}

bool within_one_edit_of_a_word_start(std::u32string_view query, std::u32string_view text)
{
    return within_one_edit_of_a_word_start_in(query, text);
}

bool within_one_edit_of_a_word_start_ascii(std::string_view query, std::string_view text)
{
    return within_one_edit_of_a_word_start_in(query, text);
}

} // namespace quill::listing
