#include "core/listing/searchable_items.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/listing/query_text.h"
#include "core/text/unicode_case.h"

namespace quill::listing {

namespace {

// One bit for each byte value that occurs in `text`: letters and digits get bits of their own, the
// other bytes share the rest. Text can only contain the query, in one piece or scattered, when its
// mask covers the query's, so most items are passed over on one comparison.
std::uint64_t byte_mask(std::string_view text)
{
    static constexpr auto kBitOfByte = [] {
        std::array<std::uint8_t, 256> bits {};
        for (int byte = 0; byte < 256; ++byte) {
            if (byte >= 'a' && byte <= 'z')
                bits[byte] = static_cast<std::uint8_t>(byte - 'a');
            else if (byte >= '0' && byte <= '9')
                bits[byte] = static_cast<std::uint8_t>(26 + byte - '0');
            else
                bits[byte] = static_cast<std::uint8_t>(36 + byte % 28);
        }
        return bits;
    }();
    std::uint64_t mask = 0;
    for (char byte : text)
        mask |= std::uint64_t { 1 } << kBitOfByte[static_cast<unsigned char>(byte)];
    return mask;
}

} // namespace

SearchableItems::SearchableItems(std::vector<AppRecord> records)
    : records_(std::move(records))
{
    name_ends_.reserve(records_.size());
    tag_ends_.reserve(records_.size());
    byte_masks_.reserve(records_.size());
    frequency_bonuses_.reserve(records_.size());
    last_launched_.reserve(records_.size());
    for (const auto& record : records_) {
        auto name = lower_case(record.name);
        std::uint64_t mask = byte_mask(name);
        names_ += name;
        name_ends_.push_back(names_.size());
        for (const auto& tag : record.tags) {
            tags_.push_back(lower_case(tag));
            mask |= byte_mask(tags_.back());
        }
        tag_ends_.push_back(tags_.size());
        byte_masks_.push_back(mask);
        frequency_bonuses_.push_back(frequency_bonus(record.launch_count));
        last_launched_.push_back(record.last_launched);
    }
}

std::string_view SearchableItems::lowered_name(std::size_t position) const
{
    const std::size_t begin = position == 0 ? 0 : name_ends_[position - 1];
    return std::string_view(names_).substr(begin, name_ends_[position] - begin);
}

std::span<const std::string> SearchableItems::lowered_tags(std::size_t position) const
{
    const std::size_t begin = position == 0 ? 0 : tag_ends_[position - 1];
    return std::span<const std::string>(tags_).subspan(begin, tag_ends_[position] - begin);
}

std::vector<ScoredPosition> SearchableItems::search(
    std::string_view search_text, std::int64_t now, std::size_t limit) const
{
    const std::uint64_t query_mask = byte_mask(search_text);
    const std::uint64_t* const masks = byte_masks_.data();
    const std::size_t count = byte_masks_.size();
    std::vector<ScoredPosition> kept;
    for (std::size_t position = 0; position < count; ++position) {
        if ((masks[position] & query_mask) != query_mask)
            continue;
        double score = name_match_score(lowered_name(position), search_text);
        score += tag_match_bonus(lowered_tags(position), search_text);
        // Only a match earns the bonuses: an unmatched item is gone however often it was used.
        if (score == 0)
            continue;
        score += frequency_bonuses_[position];
        if (const auto& last_launched = last_launched_[position])
            score += recency_bonus(last_launched, now);
        // A hand-edited negative launch count can pull a score to zero, below, or to NaN.
        if (score > 0)
            kept.push_back(ScoredPosition { score, position });
    }
    return best_first(std::move(kept), limit);
}

std::vector<AppRecord> list_for_query(
    const SearchableItems& items, const std::optional<std::string>& query, std::int64_t now, std::uint32_t limit)
{
    const auto& records = items.records();
    std::vector<AppRecord> listed;
    if (const auto text = search_text(query)) {
        const auto ranked = items.search(*text, now, limit);
        listed.reserve(ranked.size());
        for (const auto& entry : ranked)
            listed.push_back(records[entry.position]);
        return listed;
    }
    const auto count = std::min<std::size_t>(records.size(), limit);
    listed.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count));
    return listed;
}

} // namespace quill::listing
