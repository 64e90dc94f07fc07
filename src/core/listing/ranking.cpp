#include "core/listing/ranking.h"

#include <algorithm>
#include <cmath>

namespace quill::listing {

namespace {

// Bytes in the UTF-8 sequence that `lead` starts.
std::size_t sequence_length(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80)
        return 1;
    if (byte < 0xE0)
        return 2;
    if (byte < 0xF0)
        return 3;
    return 4;
}

} // namespace

double name_match_score(std::string_view name, std::string_view query)
{
    const auto found = name.find(query);
    if (found == 0)
        return name.size() == query.size() ? 100 : 80;
    if (found != std::string_view::npos)
        return 50;
    if (contains_in_order(name, query))
        return 30;
    return 0;
}

bool contains_in_order(std::string_view text, std::string_view query)
{
    // A whole encoded character can only be found where a character of the same value begins: a
    // lead byte never occurs inside another sequence. So searching for each character's bytes is
    // the greedy scan over scalar values, at the speed of a byte search.
    std::size_t from = 0;
    for (std::size_t at = 0; at < query.size();) {
        const auto character = query.substr(at, sequence_length(query[at]));
        const auto found = text.find(character, from);
        if (found == std::string_view::npos)
            return false;
        from = found + character.size();
        at += character.size();
    }
    return true;
}

double tag_match_bonus(std::span<const std::string> tags, std::string_view query)
{
    double bonus = 0;
    for (const auto& tag : tags) {
        if (tag.find(query) != std::string::npos)
            bonus += 40;
    }
    return bonus;
}

double frequency_bonus(std::int64_t launch_count)
{
    return 10.0 * std::log(static_cast<double>(launch_count) + 1.0);
}

double recency_bonus(std::optional<std::int64_t> last_launched, std::int64_t now)
{
    if (!last_launched)
        return 0;
    // Whole seconds first, as the stored times are; a hand-edited time far outside any clock's range
    // must not overflow, so that one case is measured in floating point instead.
    std::int64_t elapsed = 0;
    const double seconds = __builtin_sub_overflow(now, *last_launched, &elapsed)
        ? static_cast<double>(now) - static_cast<double>(*last_launched)
        : static_cast<double>(elapsed);
    return 20.0 * std::exp((seconds / -3600.0) / 168.0);
}

namespace {

// With the position as the tie-break the order is total, so any sort gives the stable order.
bool ranks_before(const ScoredPosition& a, const ScoredPosition& b)
{
    return a.score > b.score || (a.score == b.score && a.position < b.position);
}

} // namespace

std::vector<ScoredPosition> best_first(std::vector<ScoredPosition> scored, std::size_t limit)
{
    if (limit < scored.size()) {
        const auto cut = scored.begin() + static_cast<std::ptrdiff_t>(limit);
        std::partial_sort(scored.begin(), cut, scored.end(), ranks_before);
        scored.erase(cut, scored.end());
    } else {
        std::sort(scored.begin(), scored.end(), ranks_before);
    }
    return scored;
}

std::vector<ScoredPosition> best_first_of(std::span<const ScoredPosition> scored, std::size_t limit)
{
    std::vector<ScoredPosition> best(std::min(limit, scored.size()));
    std::ranges::partial_sort_copy(scored, best, ranks_before);
    return best;
}

std::vector<ScoredPosition> merge_rankings(std::span<const ScoredPosition> plain, std::size_t held_ahead,
    std::span<const ScoredPosition> forgiven, std::size_t limit)
{
    std::vector<ScoredPosition> merged;
    merged.reserve(std::min(limit, plain.size() + forgiven.size()));
    std::size_t next_plain = 0;
    std::size_t next_forgiven = 0;
    while (merged.size() < limit && (next_plain < plain.size() || next_forgiven < forgiven.size())) {
        const bool plain_first = next_forgiven == forgiven.size()
            || (next_plain < plain.size()
                && (next_plain < held_ahead || plain[next_plain].score >= forgiven[next_forgiven].score));
        merged.push_back(plain_first ? plain[next_plain++] : forgiven[next_forgiven++]);
    }
    return merged;
}

} // namespace quill::listing
