#pragma once

#include <string_view>

#include "core/json.h"
#include "core/json/strict_json.h"
#include "core/result.h"

namespace quill {

// The deepest nesting of arrays and objects accepted from outside: the same bound as the strict
// reader of files people write. Nothing the program sends or stores comes close.
inline constexpr int kMaxJsonDepth = kStrictJsonMaxDepth;

// Whether `text` opens more than `limit` arrays or objects inside one another (brackets inside
// strings do not count). Looks at the text only; it need not be valid JSON.
bool json_nesting_exceeds(std::string_view text, int limit = kMaxJsonDepth);

// Parses JSON that comes from outside the process (a page, a socket, the command line, a database
// row). The JSON library parses, copies and frees nested values by recursion, so a deep enough text
// overflows the stack: text nested deeper than kMaxJsonDepth is refused before parsing. Errors:
// "nested deeper than 128 levels", or "not valid JSON".
Result<Json> parse_bounded_json(std::string_view text);

} // namespace quill
