#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/records.h"
#include "core/listing/ranking.h"

namespace quill::listing {

// The items the launcher lists, in the catalogue's listing order, with everything a search compares
// prepared once: names and tags lower-cased and kept back to back, and the frequency bonus.
// Immutable once built, so any number of searches may read it at the same time.
class SearchableItems {
public:
    SearchableItems() = default;
    explicit SearchableItems(std::vector<AppRecord> records);

    [[nodiscard]] const std::vector<AppRecord>& records() const { return records_; }

    // The items that match `search_text` (already trimmed and lower-cased) with their final
    // scores, best first, at most `limit` of them. `now` is in whole seconds since the Unix epoch.
    [[nodiscard]] std::vector<ScoredPosition> search(
        std::string_view search_text, std::int64_t now, std::size_t limit) const;

private:
    [[nodiscard]] std::string_view lowered_name(std::size_t position) const;
    [[nodiscard]] std::span<const std::string> lowered_tags(std::size_t position) const;

    std::vector<AppRecord> records_;
    std::string names_;
    std::vector<std::size_t> name_ends_;
    std::vector<std::string> tags_;
    std::vector<std::size_t> tag_ends_;
    // Which bytes occur in the item's lowered name and tags, folded into 64 bits (see byte_mask).
    std::vector<std::uint64_t> byte_masks_;
    std::vector<double> frequency_bonuses_;
    std::vector<std::optional<std::int64_t>> last_launched_;
};

// What the launcher lists for `query` as the page sends it: without a query the items in listing
// order, otherwise the matching ones best first; either way at most `limit` of them. Icons are not
// attached here.
std::vector<AppRecord> list_for_query(
    const SearchableItems& items, const std::optional<std::string>& query, std::int64_t now, std::uint32_t limit);

} // namespace quill::listing
