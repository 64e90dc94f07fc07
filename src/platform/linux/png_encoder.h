#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "core/rgba_image.h"

namespace quill::linux_desktop {

// An 8-bit RGBA, non-interlaced PNG file of the image. Fails for an empty image, for pixels that
// do not match its size, and with libpng's own message.
Result<std::vector<std::uint8_t>> encode_rgba_png(const RgbaImage& image);

} // namespace quill::linux_desktop
