#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quill::listing {

// How well an item's other names (lower-cased) answer `query`, on the name's ladder: 100 when one
// is the query, 80 when one begins with it, 50 when one contains it, else 0; the best of them. No
// in-order match with gaps: an item has many other names (keywords among them), and letters
// scattered over any of them would find almost everything.
double other_name_match_score(std::span<const std::string> other_names, std::string_view query);

} // namespace quill::listing
