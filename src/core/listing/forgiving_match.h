#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/romaji.h"

// The second look at the catalogue, for when the plain comparison found fewer items than were asked
// for: the same query compared once more with the width and kana folded, read as romaji, and with
// room for one slip of the finger.
namespace quill::listing {

// An item as the second look sees it, prepared once when the catalogue is read.
struct FoldedItem {
    std::string_view name; // lower-cased, then folded
    std::span<const std::string> tags; // lower-cased, then folded
    std::uint64_t byte_mask = 0; // of the folded name and tags
    bool changed_by_folding = false;
    bool has_katakana = false; // in the folded name
    bool ascii = false; // the folded name
};

// The query prepared once for every item the second look compares it with.
class ForgivingQuery {
public:
    // `search_text` is trimmed and lower-cased, as the plain comparison uses it.
    explicit ForgivingQuery(std::string_view search_text);

    [[nodiscard]] const std::string& folded() const { return folded_; }
    [[nodiscard]] bool changed_by_folding() const { return changed_by_folding_; }
    [[nodiscard]] std::uint64_t folded_mask() const { return folded_mask_; }
    [[nodiscard]] const std::vector<KanaReading>& readings() const { return readings_; }
    [[nodiscard]] const std::u32string& typo_query() const { return typo_query_; }
    [[nodiscard]] const std::string& ascii_typo_query() const { return ascii_typo_query_; }
    [[nodiscard]] const std::vector<std::u32string>& typo_readings() const { return typo_readings_; }
    [[nodiscard]] int bytes_one_character_can_miss() const { return bytes_one_character_can_miss_; }

private:
    std::string folded_;
    bool changed_by_folding_ = false;
    std::uint64_t folded_mask_ = 0;
    std::vector<KanaReading> readings_;
    // What is long enough for a typo to be forgiven, as code points: the folded query (empty when
    // it has fewer than four characters) and the complete romaji readings of four or more.
    std::u32string typo_query_;
    std::string ascii_typo_query_; // the same, when it is ASCII
    std::vector<std::u32string> typo_readings_;
    // How many distinct bytes of the folded query one wrong character can take away.
    int bytes_one_character_can_miss_ = 1;
};

// How well an item that the plain comparison passed over still answers the query, on the plain
// comparison's scale, or 0 when it does not:
// - folded name and tags compared as the plain comparison compares them (100, 80, 50 or 30 for the
//   name, 40 for each tag), when folding changed the query or the item;
// - a romaji reading the folded name is (100), begins with (80) or contains (50); a reading that
//   ends part-way through a syllable stands only for a beginning: 80 at the name's start, 50 at a
//   later word's;
// - failing those, 20 for a word of the name that begins within one edit of the folded query or of
//   a romaji reading, when that has four or more characters.
// `scratch` is working space that one search reuses for every item.
double forgiving_match_quality(const ForgivingQuery& query, const FoldedItem& item, std::u32string& scratch);

} // namespace quill::listing
