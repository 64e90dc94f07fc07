#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quill::windows_desktop {

// The virtual-key code of a combination's main key (its canonical name), on the current keyboard
// layout for printable characters; nothing for a key this keyboard cannot type.
std::optional<std::uint32_t> virtual_key_for(std::string_view key);

} // namespace quill::windows_desktop
