#include "platform/linux/png_encoder.h"

#include <png.h>

namespace quill::linux_desktop {

Result<std::vector<std::uint8_t>> encode_rgba_png(const RgbaImage& image)
{
    if (image.width == 0 || image.height == 0)
        return fail("Cannot encode an empty image");
    if (image.pixels.size() != std::size_t { image.width } * image.height * 4)
        return fail("Image pixels do not match its size");

    png_image description {};
    description.version = PNG_IMAGE_VERSION;
    description.width = image.width;
    description.height = image.height;
    description.format = PNG_FORMAT_RGBA;

    // Compressing is the cost, so the buffer is made big enough for any result at once instead of
    // measuring with a first compression.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(description);
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&description, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr))
        return fail(std::string("Failed to encode PNG: ") + description.message);
    bytes.resize(size);
    return bytes;
}

} // namespace quill::linux_desktop
