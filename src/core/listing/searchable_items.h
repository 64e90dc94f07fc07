#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/records.h"
#include "core/listing/forgiving_match.h"
#include "core/listing/ranking.h"
#include "core/other_names/other_names_file.h"

namespace quill::listing {

// The items the launcher lists, in the catalogue's listing order, with everything a search compares
// prepared once: names and tags lower-cased and kept back to back, the same again with width and
// kana folded (and without long vowels) for the forgiving look, the readings of names written in
// kanji, and the frequency bonus. An item's other names (other_names_file.h) are matched as its
// name is: one found by an other name scores what its name would, and counts as a plain match, the
// way a tag does, for every rule that ranks plain matches ahead (they are the item's own names, not
// a guess at what was meant).
// Searches only read it, so any number may run at the same time; `replace` needs it to itself.
class SearchableItems {
public:
    SearchableItems() = default;
    explicit SearchableItems(
        std::vector<AppRecord> records, std::shared_ptr<const other_names::OtherNames> other_names = nullptr);

    [[nodiscard]] std::size_t size() const { return records_.size(); }
    [[nodiscard]] const AppRecord& record(std::size_t position) const { return *records_[position]; }

    // The items that match `search_text` (already trimmed and lower-cased) with their final
    // scores, best first, at most `limit` of them. `now` is in whole seconds since the Unix epoch.
    // The items the plain comparison passed over are looked at again, forgivingly; those it finds
    // are marked `forgiven` and scored on the same ladder by how well they match, plus the same
    // frequency and recency bonuses. Every plain match keeps its score and its order among the
    // plain ones, and none that begins with the query or is it ranks below a forgiven one; below
    // the last of those, plain and forgiven entries rank by score, the plain one first on a tie.
    [[nodiscard]] std::vector<ScoredPosition> search(
        std::string_view search_text, std::int64_t now, std::size_t limit) const;

    // Brings the items up to date after writes that touched only `item_ids`: drops those items and
    // places each of `listed_now` (the ones among them that are still listed, as read again) where
    // `listed_before` orders it. Costs one item's preparation each, not the whole list's.
    void replace(std::span<const std::string> item_ids, std::vector<AppRecord> listed_now,
        const std::function<bool(const AppRecord&, const AppRecord&)>& listed_before);

private:
    struct PreparedItem;
    static PreparedItem prepare(const AppRecord& record);
    // Stores what `prepare` made for records_[position], moving the entries after it along.
    void place(std::size_t position, PreparedItem item);
    void remove(std::size_t position);
    [[nodiscard]] std::string_view lowered_name(std::size_t position) const;
    [[nodiscard]] std::span<const std::string> lowered_tags(std::size_t position) const;
    // The best of name_match_score on the name and other_name_match_score on the other names.
    [[nodiscard]] double name_ladder_score(std::size_t position, std::string_view search_text) const;
    // Lower-cases the other names of records_[position] into their slot; answers their byte mask.
    std::uint64_t place_other_names(std::size_t position);
    [[nodiscard]] double launch_bonuses(std::size_t position, std::int64_t now) const;
    // As much as launch_bonuses can be, without working out the decay.
    [[nodiscard]] double launch_bonuses_at_most(std::size_t position, std::int64_t now) const;
    [[nodiscard]] FoldedItem folded_item(std::size_t position) const;
    // The forgiving look over every item not in `found` (the plain matches, positions in ascending
    // order), keeping only what can still make the cut of `limit` against `plain` (the plain
    // ranking cut there, whose first `held_ahead` entries no forgiving match can pass).
    [[nodiscard]] std::vector<ScoredPosition> search_forgiving(std::string_view search_text, std::int64_t now,
        const std::vector<ScoredPosition>& found, const std::vector<ScoredPosition>& plain, std::size_t held_ahead,
        std::size_t limit) const;

    // Records are shared and never changed in place: moving an item along the order, or copying the
    // list while a search still reads it, moves pointers rather than whole records.
    std::vector<std::shared_ptr<const AppRecord>> records_;
    std::string names_;
    std::vector<std::size_t> name_ends_;
    std::vector<std::string> tags_;
    std::vector<std::size_t> tag_ends_;
    // Which bytes occur in the item's lowered name and tags, folded into 64 bits (see byte_mask).
    std::vector<std::uint64_t> byte_masks_;
    // The lowered names and tags again with width and kana folded (fold_kana_and_width), the tags
    // in the same slots as tags_; the folded names spelt loosely (empty where that is the
    // folded name); their byte masks; and whether folding changed anything and left katakana in the
    // name.
    std::string folded_names_;
    std::vector<std::size_t> folded_name_ends_;
    std::string short_names_;
    std::vector<std::size_t> short_name_ends_;
    std::vector<std::string> folded_tags_;
    // The readings of names with kanji (kanji_readings), each item's followed by the same without
    // long vowels, the items back to back.
    std::vector<std::string> readings_;
    std::vector<std::size_t> reading_ends_;
    std::vector<std::uint64_t> folded_byte_masks_;
    std::vector<std::uint8_t> folded_traits_;
    std::vector<double> frequency_bonuses_;
    std::vector<std::optional<std::int64_t>> last_launched_;
    // The other names by item id, as read with the catalogue, and each item's lowered ones.
    std::shared_ptr<const other_names::OtherNames> other_names_;
    std::vector<std::string> lowered_other_names_;
    std::vector<std::size_t> other_name_ends_;
};

// What the launcher lists for `query` as the page sends it: without a query the items in listing
// order, otherwise the matching ones best first; either way at most `limit` of them. Icons are not
// attached here.
std::vector<AppRecord> list_for_query(
    const SearchableItems& items, const std::optional<std::string>& query, std::int64_t now, std::uint32_t limit);

} // namespace quill::listing
