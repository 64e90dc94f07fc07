/*
 * Holds the catalogue's records in listing order beside everything a search compares, as parallel
 * arrays indexed by position: lower-cased and folded names, short forms, tags, readings, other
 * names, byte masks, trait bits and launch data. Texts lie back to back in one container with an
 * ends array, so entry p spans from ends[p-1] to ends[p]. prepare derives one item, place splices
 * it into every array at one position, remove takes a position out of all of them, and replace
 * combines the two. search ranks plain matches, search_forgiving fills the places left, and
 * list_for_query maps positions back to records.
 */
#include "core/listing/searchable_items.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <queue>
#include <utility>

#include "core/catalogue/item_queries.h"
#include "core/listing/byte_mask.h"
#include "core/listing/forgiving_match.h"
#include "core/listing/other_name_match.h"
#include "core/listing/query_text.h"
#include "core/text/kana_fold.h"
#include "core/text/kanji_readings.h"
#include "core/text/loose_kana.h"
#include "core/text/unicode_case.h"

namespace quill::listing {

namespace {

// Trait bits of an item, one byte each in folded_traits_; being single bits below 0x100, they let
// next_with_traits test eight items with one 64-bit AND.
constexpr std::uint8_t kChangedByFolding = 1;
constexpr std::uint8_t kHasKatakana = 2;
constexpr std::uint8_t kAscii = 4;
constexpr std::uint8_t kHasReadings = 8;
// A name is read in at most this many ways: enough for the usual readings of a kanji or two that
// no word covers, while a long name of such kanji costs no more than a short one.
constexpr std::size_t kReadingsPerName = 8;

} // namespace

// Everything a search compares for one item, prepared from its record.
struct SearchableItems::PreparedItem {
    // The record's name, lower-cased; what the plain ranking compares.
    std::string name;
    // The name after fold_kana_and_width, or a plain copy when the name is all ASCII, which skips
    // folding.
    std::string folded_name;
    std::string short_name; // empty when the folded name has no long vowel
    // tags and folded_tags hold the same count in the same order, as both are spliced into arrays
    // that share tag_ends_.
    std::vector<std::string> tags;
    std::vector<std::string> folded_tags;
    // short_readings[i] is loose_kana of readings[i], so the two always have equal length; place
    // appends the short ones after the readings and folded_item splits that run in half.
    std::vector<std::string> readings;
    std::vector<std::string> short_readings;
    // Plain mask of name and tags; place adds the other names' bytes before storing it.
    std::uint64_t byte_mask = 0;
    // Covers the folded name, every reading and short reading, and each tag in its folded form
    // where folding changed it.
    std::uint64_t folded_byte_mask = 0;
    // The k-constants above, ORed together.
    std::uint8_t folded_traits = 0;
};

SearchableItems::PreparedItem SearchableItems::prepare(const AppRecord& record)
{
    // A record with an all-ASCII name gets only kAscii from its name, no readings and no short
    // name; only its tags can still add kChangedByFolding.
    PreparedItem item;
    item.name = lower_case(record.name);
    // Both masks start as the name's; the folded one is recomputed only when folding changes the
    // name, since otherwise the bytes are the same.
    const std::uint64_t name_mask = byte_mask(item.name);
    item.byte_mask = name_mask;
    item.folded_byte_mask = name_mask;
    // Most names are ASCII, which folding leaves as they are and which hold no katakana.
    if (std::ranges::all_of(item.name, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
        item.folded_traits |= kAscii;
        item.folded_name = item.name;
    } else {
        item.folded_name = fold_kana_and_width(item.name);
        if (item.folded_name != item.name) {
            item.folded_traits |= kChangedByFolding;
            item.folded_byte_mask = byte_mask(item.folded_name);
        }
        // The short name exists only for katakana, and is cleared when loose_kana leaves it
        // unchanged, which keeps empty meaning no long vowel.
        if (has_katakana(item.folded_name)) {
            item.folded_traits |= kHasKatakana;
            item.short_name = loose_kana(item.folded_name);
            if (item.short_name == item.folded_name)
                item.short_name.clear();
        }
        // Readings come from the lower-cased name, not the folded one; each reading and its short
        // form add their bytes to the folded mask, and kHasReadings is set only when at least one
        // reading was found.
        item.readings = kanji_readings(item.name, kReadingsPerName);
        for (const auto& reading : item.readings) {
            item.short_readings.push_back(loose_kana(reading));
            item.folded_byte_mask |= byte_mask(reading) | byte_mask(item.short_readings.back());
        }
        if (!item.readings.empty())
            item.folded_traits |= kHasReadings;
    }
    // A tag changed by folding marks the whole item kChangedByFolding, even one with an ASCII
    // name, so the forgiving search visits it; an unchanged tag adds the same bytes to both masks.
    for (const auto& tag : record.tags) {
        item.tags.push_back(lower_case(tag));
        item.folded_tags.push_back(fold_kana_and_width(item.tags.back()));
        item.byte_mask |= byte_mask(item.tags.back());
        if (item.folded_tags.back() != item.tags.back()) {
            item.folded_traits |= kChangedByFolding;
            item.folded_byte_mask |= byte_mask(item.folded_tags.back());
        } else {
            item.folded_byte_mask |= byte_mask(item.tags.back());
        }
    }
    return item;
}

// Every record is wrapped before any is placed, because place reads records_[position] and
// place_other_names its id. Each place then appends at the end, so the shifting loops in the
// splice helpers run over nothing.
SearchableItems::SearchableItems(
    std::vector<AppRecord> records, std::shared_ptr<const other_names::OtherNames> other_names)
    : other_names_(std::move(other_names))
{
    records_.reserve(records.size());
    for (auto& record : records)
        records_.push_back(std::make_shared<const AppRecord>(std::move(record)));
    name_ends_.reserve(records_.size());
    tag_ends_.reserve(records_.size());
    byte_masks_.reserve(records_.size());
    frequency_bonuses_.reserve(records_.size());
    last_launched_.reserve(records_.size());
    folded_name_ends_.reserve(records_.size());
    short_name_ends_.reserve(records_.size());
    folded_byte_masks_.reserve(records_.size());
    folded_traits_.reserve(records_.size());
    for (std::size_t position = 0; position < records_.size(); ++position)
        place(position, prepare(*records_[position]));
}

namespace {

// Splices `text` into the back-to-back `texts` as entry `position` of `ends`.
void insert_text(std::string& texts, std::vector<std::size_t>& ends, std::size_t position, std::string_view text)
{
    // An entry starts where the previous one ends. Example: ends {3, 7}, inserting "ab" at 1 gives
    // begin 3, the text at offset 3, and ends {3, 5, 9}. An empty text still gets its own end,
    // which keeps positions aligned with the other arrays.
    const std::size_t begin = position == 0 ? 0 : ends[position - 1];
    texts.insert(begin, text);
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(position), begin + text.size());
    for (auto at = ends.begin() + static_cast<std::ptrdiff_t>(position) + 1; at != ends.end(); ++at)
        *at += text.size();
}

void erase_text(std::string& texts, std::vector<std::size_t>& ends, std::size_t position)
{
    // The inverse of insert_text: with ends {3, 5, 9}, erasing 1 removes offsets 3 to 5 and leaves
    // ends {3, 7}.
    const std::size_t begin = position == 0 ? 0 : ends[position - 1];
    const std::size_t length = ends[position] - begin;
    texts.erase(begin, length);
    ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto at = ends.begin() + static_cast<std::ptrdiff_t>(position); at != ends.end(); ++at)
        *at -= length;
}

// The first position from `from` whose traits share a bit with `wanted`, or `count` when none does.
// Eight at a time, as most items have none.
std::size_t next_with_traits(const std::uint8_t* traits, std::size_t from, std::size_t count, std::uint8_t wanted)
{
    // The multiply copies `wanted` into each of the eight bytes, e.g. 2 becomes
    // 0x0202020202020202; AND has no carries, so the result is non-zero exactly when one of the
    // eight loaded trait bytes shares a bit, whatever the byte order.
    const std::uint64_t wanted_in_each = wanted * std::uint64_t { 0x0101010101010101 };
    for (std::uint64_t eight = 0; from + 8 <= count; from += 8) {
        // memcpy reads eight bytes from any alignment; a block with a hit stops the fast loop, and
        // the byte loop below finds the exact position in it and also covers the last fewer than
        // eight.
        std::memcpy(&eight, traits + from, sizeof eight);
        if ((eight & wanted_in_each) != 0)
            break;
    }
    while (from < count && (traits[from] & wanted) == 0)
        ++from;
    return from;
}

// Splices an item's `texts` into the back-to-back `all` as entry `position` of `ends`.
void insert_texts(
    std::vector<std::string>& all, std::vector<std::size_t>& ends, std::size_t position, std::vector<std::string> texts)
{
    // Same scheme as insert_text, counting strings rather than bytes; the texts are moved in.
    const std::size_t begin = position == 0 ? 0 : ends[position - 1];
    const std::size_t count = texts.size();
    all.insert(all.begin() + static_cast<std::ptrdiff_t>(begin), std::make_move_iterator(texts.begin()),
        std::make_move_iterator(texts.end()));
    ends.insert(ends.begin() + static_cast<std::ptrdiff_t>(position), begin + count);
    for (auto at = ends.begin() + static_cast<std::ptrdiff_t>(position) + 1; at != ends.end(); ++at)
        *at += count;
}

void erase_texts(std::vector<std::string>& all, std::vector<std::size_t>& ends, std::size_t position)
{
    // Offsets count strings: with ends {2, 2, 5}, erasing 2 removes entries 2 to 5 and leaves {2,
    // 2}.
    const std::size_t begin = position == 0 ? 0 : ends[position - 1];
    const std::size_t count = ends[position] - begin;
    all.erase(
        all.begin() + static_cast<std::ptrdiff_t>(begin), all.begin() + static_cast<std::ptrdiff_t>(begin + count));
    ends.erase(ends.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto at = ends.begin() + static_cast<std::ptrdiff_t>(position); at != ends.end(); ++at)
        *at -= count;
}

template <typename T> void insert_at(std::vector<T>& values, std::size_t position, T value)
{
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(position), std::move(value));
}

template <typename T> void erase_at(std::vector<T>& values, std::size_t position)
{
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(position));
}

} // namespace

// Every array receives the new entry at the same position, which keeps them all aligned; records_
// must already hold the record there. tags_ and folded_tags_ share tag_ends_, so they are spliced
// by hand with one shift of the ends.
void SearchableItems::place(std::size_t position, PreparedItem item)
{
    const AppRecord& record = *records_[position];
    insert_text(names_, name_ends_, position, item.name);
    insert_text(folded_names_, folded_name_ends_, position, item.folded_name);
    insert_text(short_names_, short_name_ends_, position, item.short_name);
    const std::size_t tags_begin = position == 0 ? 0 : tag_ends_[position - 1];
    const auto tag_count = item.tags.size();
    tags_.insert(tags_.begin() + static_cast<std::ptrdiff_t>(tags_begin), std::make_move_iterator(item.tags.begin()),
        std::make_move_iterator(item.tags.end()));
    folded_tags_.insert(folded_tags_.begin() + static_cast<std::ptrdiff_t>(tags_begin),
        std::make_move_iterator(item.folded_tags.begin()), std::make_move_iterator(item.folded_tags.end()));
    insert_at(tag_ends_, position, tags_begin + tag_count);
    for (auto at = tag_ends_.begin() + static_cast<std::ptrdiff_t>(position) + 1; at != tag_ends_.end(); ++at)
        *at += tag_count;
    // One run per item: the readings, then the same number of short readings, which folded_item
    // splits at its middle.
    item.readings.insert(item.readings.end(), std::make_move_iterator(item.short_readings.begin()),
        std::make_move_iterator(item.short_readings.end()));
    insert_texts(readings_, reading_ends_, position, std::move(item.readings));
    // place_other_names splices the lowered other names into their own arrays and returns their
    // bytes, which go only into the plain mask, as only the plain name ladder compares other
    // names.
    insert_at(byte_masks_, position, item.byte_mask | place_other_names(position));
    insert_at(folded_byte_masks_, position, item.folded_byte_mask);
    insert_at(folded_traits_, position, item.folded_traits);
    // The frequency bonus needs no clock and is stored ready; recency depends on each search's
    // `now`, so only the launch time is kept.
    insert_at(frequency_bonuses_, position, frequency_bonus(record.launch_count));
    insert_at(last_launched_, position, record.last_launched);
}

// Erases the position from every array place filled, including the other names place_other_names
// added, so all arrays stay the same length; records_ goes last.
void SearchableItems::remove(std::size_t position)
{
    erase_text(names_, name_ends_, position);
    erase_text(folded_names_, folded_name_ends_, position);
    erase_text(short_names_, short_name_ends_, position);
    const std::size_t tags_begin = position == 0 ? 0 : tag_ends_[position - 1];
    const std::size_t tag_count = tag_ends_[position] - tags_begin;
    const auto first_tag = static_cast<std::ptrdiff_t>(tags_begin);
    const auto last_tag = static_cast<std::ptrdiff_t>(tags_begin + tag_count);
    tags_.erase(tags_.begin() + first_tag, tags_.begin() + last_tag);
    folded_tags_.erase(folded_tags_.begin() + first_tag, folded_tags_.begin() + last_tag);
    erase_at(tag_ends_, position);
    for (auto at = tag_ends_.begin() + static_cast<std::ptrdiff_t>(position); at != tag_ends_.end(); ++at)
        *at -= tag_count;
    erase_texts(readings_, reading_ends_, position);
    erase_at(byte_masks_, position);
    erase_at(folded_byte_masks_, position);
    erase_at(folded_traits_, position);
    erase_at(frequency_bonuses_, position);
    erase_at(last_launched_, position);
    erase_texts(lowered_other_names_, other_name_ends_, position);
    erase_at(records_, position);
}

// Each id removes the first record with that id, and unknown ids are ignored. Each new record then
// goes to the upper bound under listed_before, which presumes records_ is already in that order,
// so it lands after any record it ties with and every array shifts one step from there.
void SearchableItems::replace(std::span<const std::string> item_ids, std::vector<AppRecord> listed_now,
    const std::function<bool(const AppRecord&, const AppRecord&)>& listed_before)
{
    for (const auto& id : item_ids) {
        const auto found = std::ranges::find_if(records_, [&id](const auto& record) { return record->id == id; });
        if (found != records_.end())
            remove(static_cast<std::size_t>(found - records_.begin()));
    }
    for (auto& record : listed_now) {
        const auto at = std::ranges::upper_bound(records_, record, listed_before,
            [](const std::shared_ptr<const AppRecord>& listed) -> const AppRecord& { return *listed; });
        const auto position = static_cast<std::size_t>(at - records_.begin());
        records_.insert(at, std::make_shared<const AppRecord>(std::move(record)));
        place(position, prepare(*records_[position]));
    }
}

// The view points into names_ and holds only until the next place or remove changes it.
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

// An item with no entry in the other-names map, or with no map at all, still gets an empty run, so
// other_name_ends_ keeps one end per position.
std::uint64_t SearchableItems::place_other_names(std::size_t position)
{
    std::vector<std::string> lowered;
    std::uint64_t mask = 0;
    if (other_names_) {
        if (const auto found = other_names_->find(records_[position]->id); found != other_names_->end()) {
            for (const auto& name : found->second) {
                lowered.push_back(lower_case(name));
                mask |= byte_mask(lowered.back());
            }
        }
    }
    insert_texts(lowered_other_names_, other_name_ends_, position, std::move(lowered));
    return mask;
}

// An exact name at 100 cannot be beaten, and an item with no other names has nothing to add, so
// both skip the other names. Example: name "text editor" for "edit" scores 50; an other name
// "editor" scores 80, and 80 is returned.
double SearchableItems::name_ladder_score(std::size_t position, std::string_view search_text) const
{
    const double name_score = name_match_score(lowered_name(position), search_text);
    const std::size_t begin = position == 0 ? 0 : other_name_ends_[position - 1];
    if (name_score == 100 || begin == other_name_ends_[position])
        return name_score;
    const auto names
        = std::span<const std::string>(lowered_other_names_).subspan(begin, other_name_ends_[position] - begin);
    return std::max(name_score, other_name_match_score(names, search_text));
}

std::vector<ScoredPosition> SearchableItems::search(
    std::string_view search_text, std::int64_t now, std::size_t limit) const
{
    // No place to fill; returning here also keeps the forgiving stage from running with none.
    if (limit == 0)
        return {};
    // An item whose mask lacks any bit of the query's mask is skipped before any text is compared.
    const std::uint64_t query_mask = byte_mask(search_text);
    const std::uint64_t* const masks = byte_masks_.data();
    const std::size_t count = byte_masks_.size();
    // Filled in ascending position order, which search_forgiving relies on when it walks this
    // list.
    std::vector<ScoredPosition> kept;
    // Counts matches whose name ladder score is kStartsWithScore or more.
    std::size_t strong = 0;
    for (std::size_t position = 0; position < count; ++position) {
        if ((masks[position] & query_mask) != query_mask)
            continue;
        const double name_score = name_ladder_score(position, search_text);
        double score = name_score + tag_match_bonus(lowered_tags(position), search_text);
        // Only a match earns the bonuses: an unmatched item is gone however often it was used.
        if (score == 0)
            continue;
        score += launch_bonuses(position, now);
        // A hand-edited negative launch count can pull a score to zero, below, or to NaN.
        if (score > 0) {
            kept.push_back(ScoredPosition { score, position });
            strong += name_score >= kStartsWithScore ? 1 : 0;
        }
    }
    // Every place is taken by what the query was typed for: nothing forgiving can get in.
    if (strong >= limit)
        return best_first(std::move(kept), limit);

    // kept is left whole, since search_forgiving walks it to skip items already found plainly.
    auto plain = best_first_of(kept, limit);
    // The plain entries up to the last strong one rank before every forgiving match. When a strong
    // one was cut, every entry kept ranks before it.
    std::size_t held_ahead = 0;
    std::size_t strong_kept = 0;
    // The ladder score is worked out again, as ScoredPosition keeps only the total. Example:
    // strong entries at indices 0 and 2 give held_ahead 3, so the weaker entry at 1 is held ahead
    // too.
    for (std::size_t at = 0; at < plain.size(); ++at) {
        if (name_ladder_score(plain[at].position, search_text) >= kStartsWithScore) {
            ++strong_kept;
            held_ahead = at + 1;
        }
    }
    // A strong match fell to the cut, so every place is taken by entries ranked above something no
    // forgiving match may pass.
    if (strong_kept < strong)
        return plain;
    // The forgiving matches are merged in behind the held entries.
    const auto forgiven = search_forgiving(search_text, now, kept, plain, held_ahead, limit);
    return merge_rankings(plain, held_ahead, forgiven, limit);
}

// The frequency part is stored at place time; recency is worked out for each search's `now`.
double SearchableItems::launch_bonuses(std::size_t position, std::int64_t now) const
{
    double bonuses = frequency_bonuses_[position];
    if (const auto& last_launched = last_launched_[position])
        bonuses += recency_bonus(last_launched, now);
    return bonuses;
}

double SearchableItems::launch_bonuses_at_most(std::size_t position, std::int64_t now) const
{
    // The recency bonus is at most 20 for any launch up to now; only a launch in the future, which
    // a hand-edited time can give, is worth working out.
    const auto& last_launched = last_launched_[position];
    const double recency = !last_launched ? 0 : *last_launched <= now ? 20 : recency_bonus(last_launched, now);
    return frequency_bonuses_[position] + recency;
}

// Views into the folded arrays; the readings run holds readings then short readings in equal
// number, so a run of 6 gives readings at its first 3 and short ones at its last 3. The views hold
// until the next place or remove.
FoldedItem SearchableItems::folded_item(std::size_t position) const
{
    const std::size_t name_begin = position == 0 ? 0 : folded_name_ends_[position - 1];
    const std::size_t short_begin = position == 0 ? 0 : short_name_ends_[position - 1];
    const std::size_t tags_begin = position == 0 ? 0 : tag_ends_[position - 1];
    const std::size_t readings_begin = position == 0 ? 0 : reading_ends_[position - 1];
    const std::size_t readings_count = (reading_ends_[position] - readings_begin) / 2;
    return FoldedItem {
        .name = std::string_view(folded_names_).substr(name_begin, folded_name_ends_[position] - name_begin),
        .short_name = std::string_view(short_names_).substr(short_begin, short_name_ends_[position] - short_begin),
        .tags = std::span<const std::string>(folded_tags_).subspan(tags_begin, tag_ends_[position] - tags_begin),
        .readings = std::span<const std::string>(readings_).subspan(readings_begin, readings_count),
        .short_readings
        = std::span<const std::string>(readings_).subspan(readings_begin + readings_count, readings_count),
        .byte_mask = folded_byte_masks_[position],
        .changed_by_folding = (folded_traits_[position] & kChangedByFolding) != 0,
        .has_katakana = (folded_traits_[position] & kHasKatakana) != 0,
        .ascii = (folded_traits_[position] & kAscii) != 0,
    };
}

std::vector<ScoredPosition> SearchableItems::search_forgiving(std::string_view search_text, std::int64_t now,
    const std::vector<ScoredPosition>& found, const std::vector<ScoredPosition>& plain, std::size_t held_ahead,
    std::size_t limit) const
{
    // The query is analysed once for all items.
    const ForgivingQuery query(search_text);
    // The `limit` best scores so far that a forgiving match must beat to make the cut; the plain
    // entries held ahead count as beyond reach. On equal scores the plain entry and the item seen
    // earlier rank first, so matching a score is not beating it. Most items are then ruled out
    // before their costly typo comparison: the catalogue lists the most used first.
    std::priority_queue<double, std::vector<double>, std::greater<>> to_beat;
    // Held-ahead entries go in as infinity, so they are never the lowest to beat and no forgiving
    // score displaces them.
    for (std::size_t at = 0; at < plain.size(); ++at)
        to_beat.push(at < held_ahead ? std::numeric_limits<double>::infinity() : plain[at].score);
    // While fewer than `limit` scores are held any score makes it; then only one above the lowest.
    // Example: limit 3 holding infinity, 90 and 60: 60 fails, 61 passes.
    const auto makes_the_cut = [&](double score) { return to_beat.size() < limit || score > to_beat.top(); };

    // Most queries can only meet items that folding changed or that hold katakana, a few of them.
    constexpr auto kAnyBytes = ~std::uint64_t { 0 };
    // Asked with no traits and every byte, the query says whether an item with no trait bit could
    // match; if so no position is skipped.
    const bool every_item
        = query.may_match_without_typo(false, false, kAnyBytes) || query.may_match_with_typo(false, kAnyBytes);
    const bool katakana_items
        = query.may_match_without_typo(false, true, kAnyBytes) || query.may_match_with_typo(true, kAnyBytes);
    // Otherwise only items with a chosen trait are visited: folding-changed ones always, katakana
    // and reading ones when the query could meet katakana.
    const std::uint8_t worth_a_look
        = kChangedByFolding | (katakana_items ? kHasKatakana | kHasReadings : std::uint8_t { 0 });

    const std::uint8_t* const all_traits = folded_traits_.data();
    const std::size_t count = folded_traits_.size();
    const auto next_from = [&](std::size_t position) {
        return every_item ? position : next_with_traits(all_traits, position, count, worth_a_look);
    };

    // Reused by each typo_matches call across the loop.
    std::u32string scratch;
    std::vector<ScoredPosition> kept;
    auto next_found = found.begin();
    for (std::size_t position = next_from(0); position < count; position = next_from(position + 1)) {
        const std::uint8_t traits = all_traits[position];
        const bool changed_by_folding = (traits & kChangedByFolding) != 0;
        const bool has_katakana = (traits & kHasKatakana) != 0;
        const bool has_readings = (traits & kHasReadings) != 0;
        const std::uint64_t mask = folded_byte_masks_[position];
        // Readings count with katakana for the match without a typo; only the katakana flag goes
        // to the typo check.
        const bool without_typo = query.may_match_without_typo(changed_by_folding, has_katakana || has_readings, mask);
        const bool with_typo = query.may_match_with_typo(has_katakana, mask);
        if (!without_typo && !with_typo)
            continue;
        // found and this loop both go in position order, so one forward pointer tells whether the
        // item was already matched plainly; such an item is left out so none is listed twice.
        while (next_found != found.end() && next_found->position < position)
            ++next_found;
        if (next_found != found.end() && next_found->position == position)
            continue;
        // When only a typo match is possible, the upper bound on its score is tested before the
        // item's texts are gathered.
        if (!without_typo && !makes_the_cut(kTypoQuality + launch_bonuses_at_most(position, now)))
            continue;

        const FoldedItem item = folded_item(position);
        // A match without a typo is tried first; only when it gives 0 is the typo comparison run,
        // at the fixed kTypoQuality and after the same bound.
        double quality = without_typo ? forgiving_match_quality(query, item) : 0;
        if (quality == 0) {
            if (!with_typo || !makes_the_cut(kTypoQuality + launch_bonuses_at_most(position, now))
                || !typo_matches(query, item, scratch))
                continue;
            quality = kTypoQuality;
        }
        // As in the plain ranking, bonuses never make an item match, and a broken count drops it.
        const double score = quality + launch_bonuses(position, now);
        // !(score > 0) drops zero, negative and NaN scores alike.
        if (!(score > 0) || !makes_the_cut(score))
            continue;
        // The heap keeps the `limit` best scores, dropping its lowest, so the bar only rises as
        // the scan goes on.
        kept.push_back(ScoredPosition { score, position, true });
        to_beat.push(score);
        if (to_beat.size() > limit)
            to_beat.pop();
    }
    return best_first(std::move(kept), limit);
}

std::vector<AppRecord> list_for_query(
    const SearchableItems& items, const std::optional<std::string>& query, std::int64_t now, std::uint32_t limit)
{
    std::vector<AppRecord> listed;
    // A query with text is ranked by search; a missing or blank one lists records in their listing
    // order.
    if (const auto text = search_text(query)) {
        const auto ranked = items.search(*text, now, limit);
        listed.reserve(ranked.size());
        for (const auto& entry : ranked)
            listed.push_back(items.record(entry.position));
        return listed;
    }
    // Without a query the first `limit` records that is_listed_without_query accepts are listed in
    // catalogue order; limit 0 lists none.
    for (std::size_t position = 0; position < items.size() && listed.size() < limit; ++position) {
        if (catalogue::is_listed_without_query(items.record(position)))
            listed.push_back(items.record(position));
    }
    return listed;
}

} // namespace quill::listing
