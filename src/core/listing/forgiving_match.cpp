/*
 * Scores items that the plain comparison missed by trying several forgiving forms of the query.
 * ForgivingQuery's constructor derives everything once from the search text: the folded form, its
 * romaji readings and their loose spellings, the loose kana, the byte masks that reject items
 * cheaply, and the code-point forms in which a typo is tolerated. forgiving_match_quality takes
 * the best score over the folded, reading, romaji and kana comparisons, each behind a mask check;
 * typo_matches is the costlier yes-or-no last resort.
 */
#include "core/listing/forgiving_match.h"

#include <algorithm>
#include <bit>

#include "core/listing/byte_mask.h"
#include "core/listing/ranking.h"
#include "core/listing/typo_match.h"
#include "core/text/kana_fold.h"
#include "core/text/kanji_readings.h"
#include "core/text/loose_kana.h"
#include "core/text/utf8.h"

namespace quill::listing {

namespace {

// With fewer code points than this there is no room to forgive a typo, so the query and any romaji
// readings shorter than it are left out of typo matching.
constexpr std::size_t kShortestForgivenTypo = 4;

// Decodes well-formed UTF-8 into `out`; an ill-formed byte stands for itself.
void decode_into(std::u32string& out, std::string_view utf8)
{
    out.clear();
    while (!utf8.empty()) {
        const auto character = first_character(utf8);
        const std::size_t length = character ? character->second : 1;
        out.push_back(character ? character->first : static_cast<unsigned char>(utf8.front()));
        utf8.remove_prefix(length);
    }
}

// Whether `part` occurs in `name` where a word begins.
bool found_at_a_word_start(std::string_view name, std::string_view part)
{
    // Searching again from at + 1 also finds overlapping occurrences, e.g. "ana" at 0 and at 2 in
    // "anana".
    for (auto at = name.find(part); at != std::string_view::npos; at = name.find(part, at + 1)) {
        if (begins_word(name, at))
            return true;
    }
    return false;
}

double romaji_quality(const std::vector<KanaReading>& readings, std::string_view name)
{
    double best = 0;
    for (const auto& reading : readings) {
        const auto& kana = reading.kana;
        double quality = 0;
        // A complete reading may score wherever it occurs in the name. An incomplete one, ending
        // mid-syllable, scores only at the name's start (80) or at a later word start (50).
        if (reading.complete)
            quality = name == kana                          ? 100
                : name.starts_with(kana)                    ? 80
                : name.find(kana) != std::string_view::npos ? 50
                                                            : 0;
        else
            quality = name.starts_with(kana) ? 80 : found_at_a_word_start(name, kana) ? 50 : 0;
        best = std::max(best, quality);
    }
    return best;
}

// How far `reading` from byte `from`, its word marks passed over, goes along with `kana`.
enum class Meeting : std::uint8_t { none, begins_with, equals };

Meeting meeting_from(std::string_view reading, std::size_t from, std::string_view kana)
{
    std::size_t matched = 0;
    for (std::size_t at = from; at < reading.size(); ++at) {
        if (reading[at] == kReadingWordMark)
            continue;
        // A further non-mark byte after the whole kana has matched means the reading goes on past
        // it. Word marks are skipped first, so marks trailing a full match still give equals.
        if (matched == kana.size())
            return Meeting::begins_with;
        if (reading[at] != kana[matched])
            return Meeting::none;
        ++matched;
    }
    return matched == kana.size() ? Meeting::equals : Meeting::none;
}

double reading_quality(std::string_view kana, bool complete, std::span<const std::string> readings)
{
    double best = 0;
    for (const auto& reading : readings) {
        const Meeting meeting = meeting_from(reading, 0, kana);
        // Only a complete query reading that equals a whole item reading takes the top rung, and
        // nothing can beat it, so the search stops here.
        if (meeting == Meeting::equals && complete)
            return 100;
        if (meeting != Meeting::none) {
            // A prefix of this reading, or an equal that is incomplete, is worth 80, above any
            // later-word match, so the word-start search below is skipped.
            best = 80;
            continue;
        }
        for (auto mark = reading.find(kReadingWordMark); best < 50 && mark != std::string::npos;
             mark = reading.find(kReadingWordMark, mark + 1)) {
            if (meeting_from(reading, mark + 1, kana) != Meeting::none)
                best = 50;
        }
    }
    return best;
}

// Long query readings meet long item readings and short ones meet short; the query's loose kana,
// typed directly, counts as complete.
double readings_quality(const ForgivingQuery& query, const FoldedItem& item)
{
    double best = 0;
    for (const auto& reading : query.readings())
        best = std::max(best, reading_quality(reading.kana, reading.complete, item.readings));
    for (const auto& reading : query.short_readings())
        best = std::max(best, reading_quality(reading.kana, reading.complete, item.short_readings));
    if (const auto& kana = query.short_kana())
        best = std::max(best, reading_quality(*kana, true, item.short_readings));
    return best;
}

} // namespace

ForgivingQuery::ForgivingQuery(std::string_view search_text)
    : folded_(fold_kana_and_width(search_text))
    , changed_by_folding_(folded_ != search_text)
    , folded_mask_(byte_mask(folded_))
    , readings_(romaji_readings(folded_))
{
    for (const auto& reading : readings_) {
        short_readings_.push_back({ loose_kana(reading.kana), reading.complete });
        // Records whether loosening changed any reading, which lets the score skip the short
        // comparison when it would only repeat the long one.
        readings_loosened_ |= short_readings_.back().kana != reading.kana;
    }
    std::ranges::sort(short_readings_, [](const auto& a, const auto& b) { return a.kana < b.kana; });
    short_readings_.erase(std::unique(short_readings_.begin(), short_readings_.end()), short_readings_.end());
    if (has_katakana(folded_))
        short_kana_ = loose_kana(folded_);
    // kana_mask_ keeps only the bits that every short reading shares, so an item lacking one of
    // them meets none. With neither short kana nor readings it stays 0, but may_match_katakana_ is
    // then false, so no kana check passes.
    if (short_kana_) {
        kana_mask_ = byte_mask(*short_kana_);
    } else if (!short_readings_.empty()) {
        kana_mask_ = ~std::uint64_t { 0 };
        for (const auto& reading : short_readings_)
            kana_mask_ &= byte_mask(reading.kana);
    }

    decode_into(typo_query_, folded_);
    if (typo_query_.size() < kShortestForgivenTypo)
        typo_query_.clear();
    for (const char32_t code_point : typo_query_) {
        // This is the character's UTF-8 length. The longest one bounds how many mask bits a single
        // wrong character can remove, e.g. 3 when the query holds any kana.
        const int length = code_point < 0x80 ? 1 : code_point < 0x800 ? 2 : code_point < 0x10000 ? 3 : 4;
        bytes_one_character_can_miss_ = std::max(bytes_one_character_can_miss_, length);
    }
    // Only a query made entirely of single-byte characters gets the byte-wise copy that is used
    // against ASCII names.
    if (!typo_query_.empty() && bytes_one_character_can_miss_ == 1)
        ascii_typo_query_ = folded_;
    std::u32string code_points;
    for (const auto& reading : readings_) {
        decode_into(code_points, reading.kana);
        if (reading.complete && code_points.size() >= kShortestForgivenTypo)
            typo_readings_.push_back(code_points);
    }

    may_match_katakana_ = !readings_.empty() || short_kana_.has_value();
}

double forgiving_match_quality(const ForgivingQuery& query, const FoldedItem& item)
{
    double quality = 0;
    // The folded name's score plus each tag's bonus, taken only when folding changed one side and
    // the masks allow it.
    if (query.folded_may_match(item.changed_by_folding, item.byte_mask))
        quality = name_match_score(item.name, query.folded()) + tag_match_bonus(item.tags, query.folded());
    // Kanji readings are tried whatever the name's katakana, so true takes the place of the item's
    // trait in this gate.
    if (!item.readings.empty() && query.kana_may_match(true, item.byte_mask))
        quality = std::max(quality, readings_quality(query, item));
    // The remaining comparisons read the name as kana, so an item without katakana keeps what it
    // has scored so far.
    if (!query.kana_may_match(item.has_katakana, item.byte_mask))
        return quality;
    const std::string_view short_name = item.short_name.empty() ? item.name : item.short_name;
    if (!query.readings().empty()) {
        quality = std::max(quality, romaji_quality(query.readings(), item.name));
        // Where neither side has a long vowel, the short forms are the same texts again.
        if (!item.short_name.empty() || query.readings_loosened())
            quality = std::max(quality, romaji_quality(query.short_readings(), short_name));
    }
    if (const auto& kana = query.short_kana())
        quality = std::max(quality, name_match_score(short_name, *kana));
    return quality;
}

bool ForgivingQuery::folded_may_match(bool item_changed_by_folding, std::uint64_t item_mask) const
{
    // Where folding changed neither side, the plain comparison has already said no.
    return (changed_by_folding_ || item_changed_by_folding) && (item_mask & folded_mask_) == folded_mask_;
}

bool ForgivingQuery::kana_may_match(bool item_has_katakana, std::uint64_t item_mask) const
{
    return item_has_katakana && may_match_katakana_ && (item_mask & kana_mask_) == kana_mask_;
}

bool ForgivingQuery::query_typo_may_match(std::uint64_t item_mask) const
{
    // A word within one edit of the folded query holds all of its characters but one, so an item
    // whose bytes miss more than one character's worth cannot have such a word.
    return !typo_query_.empty() && std::popcount(folded_mask_ & ~item_mask) <= bytes_one_character_can_miss_;
}

bool ForgivingQuery::reading_typo_may_match(bool item_has_katakana) const
{
    return item_has_katakana && !typo_readings_.empty();
}

bool typo_matches(const ForgivingQuery& query, const FoldedItem& item, std::u32string& scratch)
{
    const bool query_may_match = query.query_typo_may_match(item.byte_mask);
    const bool readings_may_match = query.reading_typo_may_match(item.has_katakana);
    if (!query_may_match && !readings_may_match)
        return false;
    // An ASCII name holds no katakana, so no reading can match it, and the byte-wise comparison
    // alone decides.
    if (item.ascii && !query.ascii_typo_query().empty())
        return within_one_edit_of_a_word_start_ascii(query.ascii_typo_query(), item.name);
    // The name is decoded once into the reused buffer and serves both the query comparison and the
    // reading comparisons.
    decode_into(scratch, item.name);
    if (query_may_match && within_one_edit_of_a_word_start(query.typo_query(), scratch))
        return true;
    if (readings_may_match) {
        for (const auto& reading : query.typo_readings()) {
            if (within_one_edit_of_a_word_start(reading, scratch))
                return true;
        }
    }
    return false;
}

} // namespace quill::listing
