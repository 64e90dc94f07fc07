/*
 * Turns a raw query into the text searches compare: nothing for an absent or blank query,
 * otherwise the query trimmed at both ends and lower-cased.
 */
#include "core/listing/query_text.h"

#include "core/text/unicode_case.h"
#include "core/text/white_space.h"

namespace quill::listing {

std::string_view trim_white_space(std::string_view utf8)
{
    return quill::trim_white_space(utf8);
}

std::optional<std::string> search_text(const std::optional<std::string>& query)
{
    if (!query)
        return std::nullopt;
    auto trimmed = trim_white_space(*query);
    if (trimmed.empty())
        return std::nullopt;
    return lower_case(trimmed);
}

} // namespace quill::listing
