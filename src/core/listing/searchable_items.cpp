#include "core/listing/searchable_items.h"

#include <algorithm>
#include <utility>

#include "core/listing/byte_mask.h"
#include "core/listing/forgiving_match.h"
#include "core/listing/query_text.h"
#include "core/text/kana_fold.h"
#include "core/text/unicode_case.h"

namespace quill::listing {

namespace {

constexpr std::uint8_t kChangedByFolding = 1;
constexpr std::uint8_t kHasKatakana = 2;
constexpr std::uint8_t kAscii = 4;

bool has_katakana(std::string_view utf8)
{
    // Katakana letters are encoded E3 82 A1 to E3 83 BA.
    for (auto at = utf8.find('\xE3'); at != std::string_view::npos && at + 2 < utf8.size();
         at = utf8.find('\xE3', at + 1)) {
        const auto second = static_cast<unsigned char>(utf8[at + 1]);
        const auto third = static_cast<unsigned char>(utf8[at + 2]);
        const char32_t code_point = 0x3000 | (second & 0x3F) << 6 | (third & 0x3F);
        if ((second == 0x82 || second == 0x83) && is_katakana_letter(code_point))
            return true;
    }
    return false;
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
    folded_name_ends_.reserve(records_.size());
    folded_byte_masks_.reserve(records_.size());
    folded_traits_.reserve(records_.size());
    for (const auto& record : records_) {
        auto name = lower_case(record.name);
        const std::uint64_t name_mask = byte_mask(name);
        std::uint64_t mask = name_mask;
        std::uint8_t traits = 0;
        std::uint64_t folded_mask = name_mask;
        // Most names are ASCII, which folding leaves as they are and which hold no katakana.
        if (std::ranges::all_of(name, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
            traits |= kAscii;
            folded_names_ += name;
        } else {
            const auto folded_name = fold_kana_and_width(name);
            if (folded_name != name) {
                traits |= kChangedByFolding;
                folded_mask = byte_mask(folded_name);
            }
            if (has_katakana(folded_name))
                traits |= kHasKatakana;
            folded_names_ += folded_name;
        }
        folded_name_ends_.push_back(folded_names_.size());
        names_ += name;
        name_ends_.push_back(names_.size());
        for (const auto& tag : record.tags) {
            tags_.push_back(lower_case(tag));
            folded_tags_.push_back(fold_kana_and_width(tags_.back()));
            mask |= byte_mask(tags_.back());
            if (folded_tags_.back() != tags_.back()) {
                traits |= kChangedByFolding;
                folded_mask |= byte_mask(folded_tags_.back());
            } else {
                folded_mask |= byte_mask(tags_.back());
            }
        }
        tag_ends_.push_back(tags_.size());
        byte_masks_.push_back(mask);
        folded_byte_masks_.push_back(folded_mask);
        folded_traits_.push_back(traits);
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
        score += launch_bonuses(position, now);
        // A hand-edited negative launch count can pull a score to zero, below, or to NaN.
        if (score > 0)
            kept.push_back(ScoredPosition { score, position });
    }
    if (kept.size() >= limit)
        return best_first(std::move(kept), limit);
    auto forgiven = search_forgiving(search_text, now, kept, limit - kept.size());
    auto ranked = best_first(std::move(kept), limit);
    ranked.insert(ranked.end(), forgiven.begin(), forgiven.end());
    return ranked;
}

double SearchableItems::launch_bonuses(std::size_t position, std::int64_t now) const
{
    double bonuses = frequency_bonuses_[position];
    if (const auto& last_launched = last_launched_[position])
        bonuses += recency_bonus(last_launched, now);
    return bonuses;
}

std::vector<ScoredPosition> SearchableItems::search_forgiving(
    std::string_view search_text, std::int64_t now, const std::vector<ScoredPosition>& found, std::size_t limit) const
{
    const ForgivingQuery query(search_text);
    std::u32string scratch;
    std::vector<ScoredPosition> kept;
    auto next_found = found.begin();
    const std::string_view folded_names(folded_names_);
    for (std::size_t position = 0; position < records_.size(); ++position) {
        if (next_found != found.end() && next_found->position == position) {
            ++next_found;
            continue;
        }
        const std::size_t name_begin = position == 0 ? 0 : folded_name_ends_[position - 1];
        const std::size_t tags_begin = position == 0 ? 0 : tag_ends_[position - 1];
        const FoldedItem item {
            .name = folded_names.substr(name_begin, folded_name_ends_[position] - name_begin),
            .tags = std::span<const std::string>(folded_tags_).subspan(tags_begin, tag_ends_[position] - tags_begin),
            .byte_mask = folded_byte_masks_[position],
            .changed_by_folding = (folded_traits_[position] & kChangedByFolding) != 0,
            .has_katakana = (folded_traits_[position] & kHasKatakana) != 0,
            .ascii = (folded_traits_[position] & kAscii) != 0,
        };
        const double quality = forgiving_match_quality(query, item, scratch);
        if (quality == 0)
            continue;
        // As in the plain ranking, bonuses never make an item match, and a broken count drops it.
        const double score = quality + launch_bonuses(position, now);
        if (score > 0)
            kept.push_back(ScoredPosition { score, position, true });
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
