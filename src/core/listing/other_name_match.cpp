/*
 * Scores an item's other names against a query on the exact, prefix and substring ladder, keeping
 * the best and returning at once on an exact match.
 */
#include "core/listing/other_name_match.h"

#include <algorithm>

namespace quill::listing {

double other_name_match_score(std::span<const std::string> other_names, std::string_view query)
{
    double best = 0;
    for (const auto& name : other_names) {
        const auto found = name.find(query);
        if (found == 0 && name.size() == query.size())
            return 100;
        if (found != std::string::npos)
            best = std::max(best, found == 0 ? 80.0 : 50.0);
    }
    return best;
}

} // namespace quill::listing
