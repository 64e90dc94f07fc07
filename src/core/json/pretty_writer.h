#pragma once

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace quill {

// Writes a value pretty-printed for people: two spaces of indent per level, one member or element
// per line, ": " after member names, "{}" and "[]" for empty containers, no newline at the end.
// Strings are escaped as JSON requires and otherwise written as UTF-8 (no \u escapes for non-ASCII
// text). Fails when a string is not well-formed UTF-8.
Result<std::string> write_pretty_json(const Json& value);

// Appends `text` as a quoted JSON string; false (and nothing trustworthy appended) when the text is
// not well-formed UTF-8.
bool append_json_string(std::string& out, std::string_view text);

} // namespace quill
