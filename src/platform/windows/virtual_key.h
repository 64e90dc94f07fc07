#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill::windows_desktop {

// The key a combination's main key names and the modifiers (MOD_ flags) that typing it needs on
// top of the combination's own: Shift for ':' on a US keyboard, none for the same key's ';'.
struct KeyStroke {
    std::uint32_t virtual_key = 0;
    std::uint32_t modifiers = 0;
};

// The key for a combination's main key (its canonical name), on the current keyboard layout for
// printable characters; nothing for a key this keyboard cannot type.
std::optional<KeyStroke> key_stroke_for(std::string_view key);

} // namespace quill::windows_desktop
