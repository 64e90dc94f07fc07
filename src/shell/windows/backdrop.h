#pragma once

#include <cstdint>
#include <optional>

#include "core/result.h"

namespace quill::windows_desktop {

struct Tint {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

// The window's background as the system's Mica material (Windows 11), in its dark variant when
// asked. Fails with the system's reason where Mica is not offered.
Status apply_mica(void* window, std::optional<bool> dark);

// The window's background as blurred Acrylic under the given tint (Windows 10 and later).
Status apply_acrylic(void* window, std::optional<Tint> tint);

// The tint as the composition attribute takes it: alpha, blue, green, red from the high byte down.
std::uint32_t acrylic_gradient_color(Tint tint);

} // namespace quill::windows_desktop
