#pragma once

#include <optional>

#include "core/pe/byte_view.h"
#include "core/rgba_image.h"

namespace quill::pe {

// An icon image stored as a device-independent bitmap: a BITMAPINFOHEADER whose height counts the
// colour rows and the AND-mask rows, an optional palette, the colour rows and the mask rows, both
// bottom-up with rows padded to four bytes. 32-bit images keep their own alpha and the mask is not
// applied; 24-, 8-, 4- and 1-bit images are opaque except where the mask is set. Nothing when the
// header and the data disagree.
std::optional<RgbaImage> decode_icon_bitmap(ByteView data);

} // namespace quill::pe
