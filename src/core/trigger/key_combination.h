#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace quill {

// One global key combination: modifiers and exactly one main key.
struct KeyCombination {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    bool super = false;
    // Canonical key name: a single character ("K", "1", "/"), or a named key such as "Space",
    // "Return", "Tab", "F5", "ArrowUp".
    std::string key;

    bool operator==(const KeyCombination&) const = default;
};

// Reads "Ctrl+Alt+Space"-style texts: tokens separated by "+", modifiers first, one main key last.
// Names are matched without regard to case; "Enter" reads as "Return". A trailing "+" after a "+"
// is the plus key itself ("Ctrl++").
Result<KeyCombination> parse_key_combination(std::string_view text);

// The canonical text of a combination, modifiers in the order Ctrl, Alt, Shift, Super.
std::string key_combination_text(const KeyCombination& combination);

} // namespace quill
