#pragma once

#include <cstdint>
#include <vector>

namespace quill {

// Pixels as 8-bit red, green, blue, alpha, rows top-down, no padding.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const RgbaImage&) const = default;
};

} // namespace quill
