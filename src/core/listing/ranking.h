#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How well an item answers a search. Names, tags and the query come in already lower-cased and as
// well-formed UTF-8; every score is a 64-bit float.
namespace quill::listing {

// 100 when the name is the query, 80 when it begins with it, 50 when it contains it, 30 when it
// holds the query's characters in order with gaps between them, else 0.
double name_match_score(std::string_view name, std::string_view query);

// A plain match of the name this good or better (it begins with the query, or is it) is what the
// query was typed for: no forgiving match ranks above it, however often that item was used.
inline constexpr double kStartsWithScore = 80;

// Whether every character of `query` occurs in `text` in the same order, each character of `text`
// used at most once. Characters are compared as whole Unicode scalar values, never byte by byte.
bool contains_in_order(std::string_view text, std::string_view query);

// 40 for every tag that contains the query.
double tag_match_bonus(std::span<const std::string> tags, std::string_view query);

// 10·ln(launch_count + 1).
double frequency_bonus(std::int64_t launch_count);

// 20 for a launch at `now`, falling by a factor e every 168 hours; 0 when never launched.
double recency_bonus(std::optional<std::int64_t> last_launched, std::int64_t now);

struct ScoredPosition {
    double score = 0;
    std::size_t position = 0; // in the listing order the scores were computed in
    // Found only by the forgiving look (folded, as romaji, with a typo), scored on the plain ladder.
    bool forgiven = false;

    bool operator==(const ScoredPosition&) const = default;
};

// Highest score first; equal scores keep their listing order. At most `limit` entries: the same as
// a stable sort of all of them cut afterwards, without sorting what the cut drops. No score may be NaN.
std::vector<ScoredPosition> best_first(std::vector<ScoredPosition> scored, std::size_t limit);

// The same, leaving `scored` as it is, at the cost of the entries kept rather than all of them.
std::vector<ScoredPosition> best_first_of(std::span<const ScoredPosition> scored, std::size_t limit);

// The plain and the forgiving rankings (each best first) as one: the first `held_ahead` plain
// entries come first whatever the forgiving scores, then the rest of both by score, a plain entry
// before a forgiven one of the same score. At most `limit` entries.
std::vector<ScoredPosition> merge_rankings(std::span<const ScoredPosition> plain, std::size_t held_ahead,
    std::span<const ScoredPosition> forgiven, std::size_t limit);

} // namespace quill::listing
