/*
 * Guards the JSON library against deep nesting. A cheap scan counts open brackets outside strings
 * and refuses the text before the library's recursive parser sees it. Otherwise the library parses
 * without exceptions, and a discarded result becomes an error.
 */
#include "core/json/bounded_json.h"

#include <string>

namespace quill {

bool json_nesting_exceeds(std::string_view text, int limit)
{
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        // Inside a string only escapes and the closing quote matter, so the bracket in "a[b" adds
        // no depth. An escaped quote does not end the string.
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            // Unbalanced closers never push depth below zero, so in "]]][[[" the openers still
            // count from zero.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

Result<Json> parse_bounded_json(std::string_view text)
{
    if (json_nesting_exceeds(text))
        return fail("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return fail("not valid JSON");
    return parsed;
}

} // namespace quill
