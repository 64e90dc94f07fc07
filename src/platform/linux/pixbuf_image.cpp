/*
 * Turns gdk-pixbuf images into RgbaImage, from a pixbuf already in memory, from an image file, or
 * from encoded bytes. Both loaders end in rgba_from_pixbuf, which accepts only 8-bit RGB or RGBA
 * and copies pixels row by row, dropping any row padding. Errors reported by gdk-pixbuf are freed
 * and dropped; callers only learn whether an image came out.
 */
#include "platform/linux/pixbuf_image.h"

#include "platform/linux/gobject_ref.h"

namespace quill::linux_desktop {

namespace {

// Frees any error the load left; a null pixbuf alone marks the failure.
std::optional<RgbaImage> take_pixbuf(const GObjectRef<GdkPixbuf>& pixbuf, GError* error)
{
    g_clear_error(&error);
    if (!pixbuf)
        return std::nullopt;
    return rgba_from_pixbuf(pixbuf.get());
}

} // namespace

std::optional<RgbaImage> rgba_from_pixbuf(const GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool has_alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The channel count must agree with the alpha flag, 3 without it and 4 with it; other layouts
    // are refused rather than misread.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8
        || channels != (has_alpha ? 4 : 3) || width <= 0 || height <= 0)
        return std::nullopt;

    const std::size_t stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
    const guint8* data = gdk_pixbuf_read_pixels(pixbuf);
    RgbaImage image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    // A 16 by 16 image reserves 1024 bytes.
    image.pixels.reserve(std::size_t { image.width } * image.height * 4);
    // Rows are padded to `stride`, except that the last one may stop right after its pixels.
    for (std::size_t y = 0; y < image.height; ++y) {
        // Rows are addressed by stride, not width: a 3-pixel RGB row holds 9 bytes but may start
        // 12 bytes after the previous one.
        const guint8* pixel = data + y * stride;
        for (std::size_t x = 0; x < image.width; ++x, pixel += channels) {
            image.pixels.insert(image.pixels.end(), pixel, pixel + 3);
            image.pixels.push_back(has_alpha ? pixel[3] : 0xFF);
        }
    }
    return image;
}

// Reads only the header size first, to choose between loading at full size and scaling.
std::optional<RgbaImage> load_image_file(const std::filesystem::path& file, int max_size)
{
    int width = 0;
    int height = 0;
    if (gdk_pixbuf_get_file_info(file.c_str(), &width, &height) == nullptr)
        return std::nullopt;
    GError* error = nullptr;
    // With max_size 64, a 256 by 128 file is loaded at 64 by 32; a 48 by 48 file is loaded as it
    // is, so nothing is scaled up.
    auto pixbuf = GObjectRef<GdkPixbuf>::adopt(width > max_size || height > max_size
            ? gdk_pixbuf_new_from_file_at_size(file.c_str(), max_size, max_size, &error)
            : gdk_pixbuf_new_from_file(file.c_str(), &error));
    return take_pixbuf(pixbuf, error);
}

std::optional<RgbaImage> decode_image_bytes(std::span<const std::uint8_t> bytes)
{
    auto loader = GObjectRef<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
    GError* error = nullptr;
    // The write's result is kept so that close is still called after a failed write.
    bool complete = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), &error);
    // Closing is required even after a failed write; its own error then adds nothing.
    complete = gdk_pixbuf_loader_close(loader.get(), complete ? &error : nullptr) && complete;
    g_clear_error(&error);
    if (!complete)
        return std::nullopt;
    // The loader keeps the pixbuf it hands out.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (pixbuf == nullptr)
        return std::nullopt;
    // The pixels are copied out here, before the loader and the pixbuf it holds are released at
    // the end of this scope.
    return rgba_from_pixbuf(pixbuf);
}

} // namespace quill::linux_desktop
