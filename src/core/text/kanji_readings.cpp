#include "core/text/kanji_readings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "core/text/kana_fold.h"
#include "core/text/kanji_reading_table.h"
#include "core/text/utf8.h"

namespace quill {

namespace {

constexpr char32_t kKatakanaBase = 0x30A0;
constexpr char32_t kSmallTsuLetter = 0x30C3;

bool is_ascii_letter_or_digit(char32_t code_point)
{
    return (code_point >= 'a' && code_point <= 'z') || (code_point >= 'A' && code_point <= 'Z')
        || (code_point >= '0' && code_point <= '9');
}

bool is_kanji(char32_t code_point)
{
    return (code_point >= 0x3400 && code_point <= 0x4DBF) || (code_point >= 0x4E00 && code_point <= 0x9FFF)
        || (code_point >= 0xF900 && code_point <= 0xFAFF) || code_point == 0x3005;
}

// Reads the generated table; every count and offset in it was written by the generator, so a
// reader that stays inside the table's bytes is all the care it needs.
class TableReader {
public:
    explicit TableReader(std::span<const unsigned char> table)
        : table_(table)
    {
    }

    // Where the readings of `first` and the words that begin with it are, if the table has any.
    [[nodiscard]] std::optional<std::size_t> group_of(char32_t first) const
    {
        std::size_t low = 0;
        std::size_t high = u32(0);
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            const std::uint32_t code = u32(4 + 8 * middle);
            if (code == first)
                return u32(4 + 8 * middle + 4);
            if (code < first)
                low = middle + 1;
            else
                high = middle;
        }
        return std::nullopt;
    }

    [[nodiscard]] std::uint8_t u8(std::size_t at) const { return at < table_.size() ? table_[at] : 0; }
    [[nodiscard]] std::uint16_t u16(std::size_t at) const
    {
        return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8));
    }
    [[nodiscard]] std::uint32_t u32(std::size_t at) const
    {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }

    // The `count` readings from `at`, appended as UTF-8; returns where they end.
    std::size_t readings(std::size_t at, std::size_t count, std::vector<std::string>* out) const
    {
        for (std::size_t index = 0; index < count; ++index) {
            const std::size_t length = u8(at);
            if (out != nullptr) {
                // The letters are U+30A1 to U+30FA, three bytes each in UTF-8.
                std::string reading(3 * length, '\0');
                for (std::size_t letter = 0; letter < length; ++letter) {
                    const char32_t code_point = kKatakanaBase + u8(at + 1 + letter);
                    reading[3 * letter] = static_cast<char>(0xE0 | (code_point >> 12));
                    reading[3 * letter + 1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
                    reading[3 * letter + 2] = static_cast<char>(0x80 | (code_point & 0x3F));
                }
                out->push_back(std::move(reading));
            }
            at += 1 + length;
        }
        return at;
    }

private:
    std::span<const unsigned char> table_;
};

// One piece of a name: kanji read as a word or one at a time, or text that stays as it is.
struct Piece {
    std::vector<std::string> readings;
    bool kanji = false;
    bool whole_word = false; // read as a word the table knows
    bool starts_word = false;
};

// The longest word of the table at the front of `run`, or else its first kanji alone; `length` is
// set to the kanji taken, 0 when the table knows neither.
Piece read_front(const TableReader& table, std::span<const char32_t> run, std::size_t& length)
{
    Piece piece;
    piece.kanji = true;
    length = 0;
    const auto group = table.group_of(run.front());
    if (!group)
        return piece;
    const std::size_t own_count = table.u8(*group);
    const std::size_t own_at = *group + 1;
    const std::size_t seconds_at = table.readings(own_at, own_count, nullptr);
    if (run.size() > 1) {
        // The words that go on with run[1], sorted by what follows it.
        std::size_t low = 0;
        std::size_t high = table.u16(seconds_at);
        const std::size_t heads_at = seconds_at + 2;
        constexpr std::size_t kHeadSize = 8;
        while (low < high) {
            const std::size_t middle = (low + high) / 2;
            if (table.u16(heads_at + kHeadSize * middle) < run[1])
                low = middle + 1;
            else
                high = middle;
        }
        const std::size_t head = heads_at + kHeadSize * low;
        if (low < table.u16(seconds_at) && table.u16(head) == run[1]) {
            std::size_t at = table.u32(head + 2);
            std::size_t best_length = 0;
            std::size_t best_at = 0;
            for (std::size_t count = table.u16(head + 6); count > 0; --count) {
                const std::size_t rest = table.u8(at);
                // Sorted by what follows: past the third kanji of the run, nothing more can match.
                if (rest > 0 && (run.size() == 2 || table.u16(at + 1) > run[2]))
                    break;
                bool matches = rest + 2 <= run.size();
                for (std::size_t index = 0; matches && index < rest; ++index)
                    matches = table.u16(at + 1 + 2 * index) == run[2 + index];
                at += 1 + 2 * rest;
                if (matches && rest + 2 > best_length) {
                    best_length = rest + 2;
                    best_at = at;
                }
                at = table.readings(at + 1, table.u8(at), nullptr);
            }
            if (best_length > 0) {
                table.readings(best_at + 1, table.u8(best_at), &piece.readings);
                piece.whole_word = true;
                length = best_length;
                return piece;
            }
        }
    }
    table.readings(own_at, own_count, &piece.readings);
    length = piece.readings.empty() ? 0 : 1;
    return piece;
}

std::vector<Piece> pieces_of(std::string_view lowered)
{
    const TableReader table(kanji_reading_table());
    std::vector<Piece> pieces;
    std::vector<char32_t> run;
    std::vector<std::size_t> run_bytes; // where each kanji of the run ends in the text
    bool after_kanji = false;
    bool after_break = false; // a space or a mark between words
    // Text is taken a word at a time, as it stands in the name, and folded as names are once whole.
    std::string_view text_word;
    bool text_word_starts_word = false;
    const auto end_text_word = [&] {
        if (!text_word.empty())
            pieces.push_back(
                Piece { .readings = { fold_kana_and_width(text_word) }, .starts_word = text_word_starts_word });
        text_word = {};
    };
    const auto add_text = [&](std::string_view text) {
        // Hiragana after kanji end their word or are a particle; katakana and Latin letters are a
        // word of their own.
        const auto first = first_character(text);
        const bool katakana_or_latin = first
            && (is_katakana_letter(first->first) || (first->first >= 0xFF66 && first->first <= 0xFF9D)
                || is_ascii_letter_or_digit(first->first));
        const bool new_word = (after_kanji || after_break) && katakana_or_latin;
        if (text_word.empty() || new_word || text_word.data() + text_word.size() != text.data()) {
            end_text_word();
            text_word = text;
            text_word_starts_word = new_word;
        } else {
            text_word = std::string_view(text_word.data(), text_word.size() + text.size());
        }
        after_break = first
            && ((first->first < 0x80 && !is_ascii_letter_or_digit(first->first)) || first->first == 0x3000
                || first->first == 0x30FB);
        after_kanji = false;
    };
    const auto add_run = [&](std::string_view text_of_run) {
        std::size_t from = 0;
        while (from < run.size()) {
            std::size_t length = 0;
            Piece piece = read_front(table, std::span<const char32_t>(run).subspan(from), length);
            if (length == 0) {
                const std::size_t begin = from == 0 ? 0 : run_bytes[from - 1];
                add_text(text_of_run.substr(begin, run_bytes[from] - begin));
                ++from;
                continue;
            }
            piece.starts_word = true;
            end_text_word();
            pieces.push_back(std::move(piece));
            after_kanji = true;
            from += length;
        }
        run.clear();
        run_bytes.clear();
    };

    std::size_t run_begin = 0;
    std::size_t at = 0;
    while (at < lowered.size()) {
        const auto character = first_character(lowered.substr(at));
        const std::size_t length = character ? character->second : 1;
        if (character && is_kanji(character->first)) {
            if (run.empty())
                run_begin = at;
            run.push_back(character->first);
            run_bytes.push_back(at + length - run_begin);
        } else {
            if (!run.empty())
                add_run(lowered.substr(run_begin, at - run_begin));
            add_text(lowered.substr(at, length));
        }
        at += length;
    }
    if (!run.empty())
        add_run(lowered.substr(run_begin));
    end_text_word();
    return pieces;
}

std::optional<char32_t> last_character(std::string_view text)
{
    if (text.size() < 3)
        return std::nullopt;
    const auto character = first_character(text.substr(text.size() - 3));
    return character && character->second == 3 ? std::optional(character->first) : std::nullopt;
}

std::optional<char32_t> first_of(std::string_view text)
{
    const auto character = first_character(text);
    return character ? std::optional(character->first) : std::nullopt;
}

// カ to ト and パ to ポ in the order of the syllabary: unvoiced k, s and t, and p.
bool doubles_before(char32_t code_point)
{
    return (code_point >= 0x30AB && code_point <= 0x30C8 && (code_point - 0x30AB) % 2 == 0 && code_point != 0x30C3)
        || (code_point >= 0x30D1 && code_point <= 0x30DD && (code_point - 0x30CF) % 3 == 2);
}

bool doubles_after(char32_t code_point)
{
    return code_point == 0x30AF || code_point == 0x30AD || code_point == 0x30C4 || code_point == 0x30C1;
}

// The voiced letter of カ to ト and ハ to ホ; nothing for the rest.
std::optional<char32_t> voiced_letter(char32_t code_point)
{
    if (code_point >= 0x30AB && code_point <= 0x30C2 && (code_point - 0x30AB) % 2 == 0)
        return code_point + 1;
    if (code_point >= 0x30C4 && code_point <= 0x30C8 && (code_point - 0x30C4) % 2 == 0)
        return code_point + 1;
    if (code_point >= 0x30CF && code_point <= 0x30DB && (code_point - 0x30CF) % 3 == 0)
        return code_point + 1;
    return std::nullopt;
}

struct Partial {
    std::string text;
    std::size_t rank = 0; // how far down each piece's list its readings were, summed
    bool ends_in_kanji_read_alone = false;
    bool ends_in_kanji = false;
};

} // namespace

bool has_kanji(std::string_view utf8)
{
    while (!utf8.empty()) {
        const auto character = first_character(utf8);
        if (character && is_kanji(character->first))
            return true;
        utf8.remove_prefix(character ? character->second : 1);
    }
    return false;
}

std::vector<std::string> kanji_readings(std::string_view lowered, std::size_t limit)
{
    if (limit == 0 || !has_kanji(lowered))
        return {};
    std::vector<Partial> partials { Partial {} };
    partials.front().text.reserve(2 * lowered.size());
    std::vector<Partial> next;
    for (const Piece& piece : pieces_of(lowered)) {
        // Text, and a word after anything but a kanji read alone, change no sound: when they have
        // one reading, every way the name reads so far just goes on with it.
        const bool changes_sounds
            = piece.kanji && (!piece.whole_word || std::ranges::any_of(partials, &Partial::ends_in_kanji_read_alone));
        if (piece.readings.size() == 1 && !changes_sounds) {
            for (Partial& partial : partials) {
                if (piece.starts_word && !partial.text.empty())
                    partial.text += kReadingWordMark;
                partial.text += piece.readings.front();
                partial.ends_in_kanji_read_alone = false;
                partial.ends_in_kanji = piece.kanji;
            }
            continue;
        }
        next.clear();
        for (const Partial& partial : partials) {
            const bool mark = piece.starts_word && !partial.text.empty();
            const auto last = last_character(partial.text);
            for (std::size_t index = 0; index < piece.readings.size(); ++index) {
                const std::string& reading = piece.readings[index];
                // `kept` bytes of the text so far, then `replaced` for the letter after them, the
                // mark, and the reading from byte `from`.
                const auto follow = [&](std::size_t kept, std::optional<char32_t> before_mark,
                                        std::optional<char32_t> first_letter, std::size_t extra_rank) {
                    std::string text;
                    text.reserve(kept + 8 + reading.size());
                    text.append(partial.text, 0, kept);
                    if (before_mark)
                        append_utf8(text, *before_mark);
                    if (mark)
                        text += kReadingWordMark;
                    if (first_letter) {
                        append_utf8(text, *first_letter);
                        text.append(reading, 3);
                    } else {
                        text += reading;
                    }
                    next.push_back(Partial { .text = std::move(text),
                        .rank = partial.rank + index + extra_rank,
                        .ends_in_kanji_read_alone = piece.kanji && !piece.whole_word,
                        .ends_in_kanji = piece.kanji });
                };
                follow(partial.text.size(), std::nullopt, std::nullopt, 0);
                if (!piece.kanji || (piece.whole_word && !partial.ends_in_kanji_read_alone) || !last)
                    continue;
                const auto first = first_of(reading);
                if (!first)
                    continue;
                if (partial.ends_in_kanji && doubles_before(*first) && doubles_after(*last))
                    follow(partial.text.size() - 3, kSmallTsuLetter, std::nullopt, 0);
                if (const auto voiced_first = piece.whole_word ? std::nullopt : voiced_letter(*first))
                    follow(partial.text.size(), std::nullopt, voiced_first, 1);
            }
        }
        std::ranges::stable_sort(next, {}, &Partial::rank);
        partials.clear();
        for (auto& partial : next) {
            if (partials.size() == limit)
                break;
            // The same text by two ways (a voiced form the table also lists) counts once.
            if (std::ranges::none_of(partials, [&](const Partial& kept) { return kept.text == partial.text; }))
                partials.push_back(std::move(partial));
        }
    }
    std::vector<std::string> readings;
    readings.reserve(partials.size());
    for (auto& partial : partials)
        readings.push_back(std::move(partial.text));
    return readings;
}

std::string without_word_marks(std::string_view reading)
{
    std::string plain;
    plain.reserve(reading.size());
    for (const char byte : reading) {
        if (byte != kReadingWordMark)
            plain.push_back(byte);
    }
    return plain;
}

} // namespace quill
