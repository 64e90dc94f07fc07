#pragma once

#include <optional>

#include <windows.h>

#include "core/rgba_image.h"

namespace quill::windows_desktop {

// The colour bitmap of an icon as RGBA, alpha exactly as the bitmap stores it (the mask is not
// applied); nothing for an icon without colour pixels. Destroys the icon either way.
std::optional<RgbaImage> take_icon_pixels(HICON icon);

} // namespace quill::windows_desktop
