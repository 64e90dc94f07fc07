#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::listing {

// The text without the Unicode white space (the White_Space property, so no-break and ideographic
// spaces too) at either end; the white space inside stays.
std::string_view trim_white_space(std::string_view utf8);

// What names and tags are compared with: the query trimmed and lower-cased with the full mapping.
// Nothing when there is nothing to search for: no query, or one of white space only.
std::optional<std::string> search_text(const std::optional<std::string>& query);

} // namespace quill::listing
