#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "core/rgba_image.h"

namespace quill::windows_desktop {

// The image as a PNG file's bytes, written by the system's imaging component (WIC); alpha is kept
// as it is, not premultiplied.
Result<std::vector<std::uint8_t>> encode_png_with_wic(const RgbaImage& image);

} // namespace quill::windows_desktop
