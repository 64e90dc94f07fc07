#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/romaji.h"

// The forgiving look at the items the plain comparison passed over: the same query compared once
// more with the width and kana folded, read as romaji, with long vowels typed or not, and with room
// for one slip of the finger.
namespace quill::listing {

// An item as the forgiving look sees it, prepared once when the catalogue is read.
struct FoldedItem {
    std::string_view name; // lower-cased, then folded
    std::string_view short_name; // the folded name spelt loosely (loose_kana); empty when that changed nothing
    std::span<const std::string> tags; // lower-cased, then folded
    // How the folded name reads where it holds kanji (kanji_readings), and the same without long
    // vowels; both empty for a name without kanji.
    std::span<const std::string> readings;
    std::span<const std::string> short_readings;
    std::uint64_t byte_mask = 0; // of the folded name and tags
    bool changed_by_folding = false;
    bool has_katakana = false; // in the folded name
    bool ascii = false; // the folded name
};

// The query prepared once for every item the forgiving look compares it with.
class ForgivingQuery {
public:
    // `search_text` is trimmed and lower-cased, as the plain comparison uses it.
    explicit ForgivingQuery(std::string_view search_text);

    [[nodiscard]] const std::string& folded() const { return folded_; }
    [[nodiscard]] bool changed_by_folding() const { return changed_by_folding_; }
    [[nodiscard]] std::uint64_t folded_mask() const { return folded_mask_; }
    [[nodiscard]] const std::vector<KanaReading>& readings() const { return readings_; }
    // The readings and the folded query again spelt loosely (loose_kana); the folded query only when it
    // holds katakana, as only then can its spelling differ from a name's.
    [[nodiscard]] const std::vector<KanaReading>& short_readings() const { return short_readings_; }
    [[nodiscard]] const std::optional<std::string>& short_kana() const { return short_kana_; }
    // Whether the loose spelling changed any reading.
    [[nodiscard]] bool readings_loosened() const { return readings_loosened_; }
    [[nodiscard]] const std::u32string& typo_query() const { return typo_query_; }
    [[nodiscard]] const std::string& ascii_typo_query() const { return ascii_typo_query_; }
    [[nodiscard]] const std::vector<std::u32string>& typo_readings() const { return typo_readings_; }
    [[nodiscard]] int bytes_one_character_can_miss() const { return bytes_one_character_can_miss_; }

    // Whether an item can answer the query at all, judged from its traits and the bytes of its
    // folded name and tags (`item_mask`) before any text is compared: an item that folding left as
    // it was meets only a query that folding changed, one without katakana meets no kana or romaji,
    // and none meets what it lacks the bytes of. Most items are ruled out this way. With all bits
    // set in `item_mask`, whether any item with those traits can.
    [[nodiscard]] bool folded_may_match(bool item_changed_by_folding, std::uint64_t item_mask) const;
    [[nodiscard]] bool kana_may_match(bool item_has_katakana, std::uint64_t item_mask) const;
    [[nodiscard]] bool may_match_without_typo(
        bool item_changed_by_folding, bool item_has_katakana, std::uint64_t item_mask) const
    {
        return folded_may_match(item_changed_by_folding, item_mask) || kana_may_match(item_has_katakana, item_mask);
    }
    // The same for a slip of the finger in the query or in a romaji reading of it.
    [[nodiscard]] bool query_typo_may_match(std::uint64_t item_mask) const;
    [[nodiscard]] bool reading_typo_may_match(bool item_has_katakana) const;
    [[nodiscard]] bool may_match_with_typo(bool item_has_katakana, std::uint64_t item_mask) const
    {
        return query_typo_may_match(item_mask) || reading_typo_may_match(item_has_katakana);
    }

private:
    std::string folded_;
    bool changed_by_folding_ = false;
    std::uint64_t folded_mask_ = 0;
    std::vector<KanaReading> readings_;
    std::vector<KanaReading> short_readings_;
    std::optional<std::string> short_kana_;
    bool readings_loosened_ = false;
    // The bytes that every short reading, or the short kana, holds: a name without one of them
    // meets none of them, nor any reading they come from.
    std::uint64_t kana_mask_ = 0;
    // What is long enough for a typo to be forgiven, as code points: the folded query (empty when
    // it has fewer than four characters) and the complete romaji readings of four or more.
    std::u32string typo_query_;
    std::string ascii_typo_query_; // the same, when it is ASCII
    std::vector<std::u32string> typo_readings_;
    // How many distinct bytes of the folded query one wrong character can take away.
    int bytes_one_character_can_miss_ = 1;
    bool may_match_katakana_ = false; // by reading it as romaji or kana
};

// How well an item that the plain comparison passed over still answers the query, on the plain
// comparison's ladder, or 0 when it does not:
// - folded name and tags compared as the plain comparison compares them (100, 80, 50 or 30 for the
//   name, 40 for each tag), when folding changed the query or the item;
// - a romaji reading, or kana typed, that the folded name is (100), begins with (80) or contains
//   (50), with long vowels typed or not; a reading that ends part-way through a syllable stands
//   only for a beginning: 80 at the name's start, 50 at a later word's;
// - the same against a reading of the kanji in the name, which the query is (100, or 80 for the
//   beginning of a syllable), begins with (80) or begins a later word of (50).
double forgiving_match_quality(const ForgivingQuery& query, const FoldedItem& item);

// What a typo match is worth before the launch bonuses: the lowest rung, below every other match.
inline constexpr double kTypoQuality = 20;

// Whether a word of the item's name begins within one edit of the folded query or of a romaji
// reading, when that has four or more characters. Costlier than forgiving_match_quality, so a
// search asks it only where that found nothing and a typo could still make the cut.
// `scratch` is working space that one search reuses for every item.
bool typo_matches(const ForgivingQuery& query, const FoldedItem& item, std::u32string& scratch);

} // namespace quill::listing
