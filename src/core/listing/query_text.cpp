#include "core/listing/query_text.h"

#include <climits>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "core/text/unicode_case.h"

namespace quill::listing {

std::string_view trim_white_space(std::string_view utf8)
{
    // ICU's macros index with int32_t; no query or name comes near that size.
    if (utf8.size() > static_cast<std::size_t>(INT32_MAX))
        return utf8;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());

    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 code_point = 0;
        U8_NEXT(bytes, next, length, code_point);
        if (!u_isUWhiteSpace(code_point))
            break;
        begin = next;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t previous = end;
        UChar32 code_point = 0;
        U8_PREV(bytes, begin, previous, code_point);
        if (!u_isUWhiteSpace(code_point))
            break;
        end = previous;
    }
    return utf8.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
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
