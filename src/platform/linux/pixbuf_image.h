#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/rgba_image.h"

namespace quill::linux_desktop {

// The pixbuf's pixels as tightly packed RGBA rows; pixbufs without alpha are opaque. Nothing for
// layouts other than 8-bit RGB(A) and for empty images.
std::optional<RgbaImage> rgba_from_pixbuf(const GdkPixbuf* pixbuf);

// An image file in any format gdk-pixbuf reads, scaled down (keeping its shape) to fit
// `max_size` square when it is larger; never scaled up.
std::optional<RgbaImage> load_image_file(const std::filesystem::path& file, int max_size);

// An encoded image held in memory (such as a PNG stored inside a program), at its own size.
std::optional<RgbaImage> decode_image_bytes(std::span<const std::uint8_t> bytes);

} // namespace quill::linux_desktop
