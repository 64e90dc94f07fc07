#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace quill {

// A place in a text: line and column, both counted from 1. Columns count characters (code points),
// not bytes, so a position matches what an editor shows.
struct TextPosition {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool operator==(const TextPosition&) const = default;
};

// " at line L column C", the suffix every located message ends with.
std::string describe_position(TextPosition position);

// Where each value of a parsed document stands in its text. The tree mirrors the value: an array's
// children are its elements, an object's children are its members in document order (the same
// order as the members of the `Json` object).
struct JsonPositions {
    TextPosition value; // first character of the value
    TextPosition name; // opening quote of the member name; equals `value` for non-members
    std::vector<JsonPositions> children;
};

struct ParsedJson {
    Json value;
    JsonPositions positions;

    // Position of the value a JSON pointer names ("" is the whole document, "/sections/0/id" a
    // member of an element); nothing when the pointer names no value.
    [[nodiscard]] std::optional<TextPosition> position_of(std::string_view pointer) const;
    // Position of the member name a pointer ends in; nothing for array elements and the root.
    [[nodiscard]] std::optional<TextPosition> name_position_of(std::string_view pointer) const;
};

inline constexpr int kStrictJsonMaxDepth = 128;

// Strict reader for text written by people: UTF-8 only, no byte-order mark, the full JSON grammar
// and nothing more, no member name twice in one object, nesting limited to kStrictJsonMaxDepth.
// Integers written without fraction or exponent stay integers (unsigned when not negative) while
// they fit in 64 bits; every other number is floating point. Errors read
// "<message> at line L column C".
Result<ParsedJson> parse_strict_json(std::string_view text);

} // namespace quill
