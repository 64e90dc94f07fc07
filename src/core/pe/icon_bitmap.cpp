/*
 * Decodes an icon's bitmap into top-down RGBA bytes, four per pixel. read_layout checks the
 * header, then slices the palette, the colour rows and, below 32 bits, the mask rows out of the
 * data in that order, each slice bounds-checked, so decoding afterwards only indexes inside them.
 * decode_icon_bitmap writes output rows top to bottom from stored rows read bottom-up, converts
 * each pixel with decode_pixel, and clears alpha where the mask bit is set. A palette index past
 * the palette, found partway through, still gives nothing.
 */
#include "core/pe/icon_bitmap.h"

#include <cstdint>

namespace quill::pe {

namespace {

// The smallest header accepted; a longer one is skipped over, since the palette is read from the
// offset the header gives as its own size.
constexpr std::uint32_t info_header_size = 40;
constexpr std::uint32_t uncompressed = 0; // BI_RGB
// An icon group entry stores each side in one byte (0 meaning 256), so no icon is larger.
constexpr std::int64_t max_side = 256;

// Views into the data where each part lies, filled by read_layout; strides are in bytes.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t bits = 0;
    ByteView palette; // four bytes per colour: blue, green, red, unused
    ByteView colour_rows;
    std::size_t colour_stride = 0;
    ByteView mask_rows; // empty for 32-bit images
    std::size_t mask_stride = 0;
};

std::size_t row_stride(std::uint64_t width, std::uint64_t bits)
{
    // Rows pad to whole 32-bit words: width 5 at 4 bits is 20 bits, so (20 + 31) / 32 * 4 = 4
    // bytes; width 32 at 24 bits is 768 bits, so 96 bytes.
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

bool supported_depth(std::uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

std::optional<Layout> read_layout(ByteView data)
{
    auto header_size = data.u32(0);
    auto width = data.u32(4);
    auto stacked_height = data.u32(8);
    auto bits = data.u16(14);
    auto compression = data.u32(16);
    auto colours_used = data.u32(32);
    // Every field at offsets 0, 4, 8, 14, 16 and 32 must be readable, or there is no layout.
    if (!header_size || *header_size < info_header_size || !width || !stacked_height || !bits || !compression
        || !colours_used)
        return std::nullopt;
    // Both sides are signed in the header; an icon is stored bottom-up, so its height is positive
    // and covers the colour rows and the mask rows.
    const auto signed_width = static_cast<std::int32_t>(*width);
    const auto signed_height = static_cast<std::int32_t>(*stacked_height);
    // The cast to signed turns a top-down (negative) height into a rejection; the height must also
    // be even, since a 32×32 icon stores 64 rows.
    if (signed_width <= 0 || signed_width > max_side || signed_height <= 0 || signed_height % 2 != 0
        || signed_height / 2 > max_side)
        return std::nullopt;
    if (*compression != uncompressed || !supported_depth(*bits))
        return std::nullopt;

    Layout layout;
    layout.width = *width;
    layout.height = *stacked_height / 2;
    layout.bits = *bits;
    std::uint64_t palette_size = *colours_used;
    // A zero colour count means the full 2^bits palette, and more than that is rejected; at 24 and
    // 32 bits the stated count is still reserved as palette bytes.
    if (layout.bits <= 8) {
        const std::uint64_t full_palette = std::uint64_t { 1 } << layout.bits;
        if (palette_size > full_palette)
            return std::nullopt;
        if (palette_size == 0)
            palette_size = full_palette;
    }
    std::size_t at = *header_size;
    // Comparing with size / 4 first keeps palette_size * 4 in range and rejects a palette that
    // could not fit anyway.
    auto palette = palette_size <= data.size() / 4 ? data.slice(at, palette_size * 4) : std::nullopt;
    if (!palette)
        return std::nullopt;
    layout.palette = *palette;
    at += palette->size();

    // A 16×16 image at 4 bits has an 8-byte stride, 128 bytes of colour rows, and a 4-byte mask
    // stride for 64 bytes of mask.
    layout.colour_stride = row_stride(layout.width, layout.bits);
    auto colour_rows = data.slice(at, layout.colour_stride * layout.height);
    if (!colour_rows)
        return std::nullopt;
    layout.colour_rows = *colour_rows;
    at += colour_rows->size();
    // A 32-bit image needs no mask; any bytes after its colour rows are ignored.
    if (layout.bits == 32)
        return layout;

    layout.mask_stride = row_stride(layout.width, 1);
    auto mask_rows = data.slice(at, layout.mask_stride * layout.height);
    if (!mask_rows)
        return std::nullopt;
    layout.mask_rows = *mask_rows;
    return layout;
}

std::uint32_t packed_index(std::span<const std::uint8_t> row, std::uint32_t x, std::uint16_t bits)
{
    // Pixels pack from the high bit down: at 4 bits, x = 3 is bit 12, shift 8 - 4 - 4 = 0, the low
    // nibble of byte 1; at 1 bit, x = 10 is byte 1 shifted by 5.
    const std::size_t bit = std::size_t { x } * bits;
    const unsigned shift = 8 - bits - bit % 8;
    return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

// Writes one pixel of a row; false when a palette index points past the palette.
bool decode_pixel(const Layout& layout, std::span<const std::uint8_t> colour_row, std::uint32_t x, std::uint8_t* out)
{
    if (layout.bits >= 24) {
        // Direct colour is stored blue, green, red (then alpha at 32 bits) and is reordered into
        // RGBA.
        const std::uint8_t* source = colour_row.data() + std::size_t { x } * (layout.bits / 8);
        out[0] = source[2];
        out[1] = source[1];
        out[2] = source[0];
        out[3] = layout.bits == 32 ? source[3] : 0xFF;
        return true;
    }
    const std::uint32_t index = packed_index(colour_row, x, layout.bits);
    // The palette may hold fewer colours than the depth can index, so each index is checked.
    if (index >= layout.palette.size() / 4)
        return false;
    const std::uint8_t* colour = layout.palette.bytes().data() + std::size_t { index } * 4;
    out[0] = colour[2];
    out[1] = colour[1];
    out[2] = colour[0];
    out[3] = 0xFF;
    return true;
}

} // namespace

std::optional<RgbaImage> decode_icon_bitmap(ByteView data)
{
    auto layout = read_layout(data);
    if (!layout)
        return std::nullopt;
    RgbaImage image;
    image.width = layout->width;
    image.height = layout->height;
    image.pixels.resize(std::size_t { image.width } * image.height * 4);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        // Rows are stored bottom-up: with height 16, output row 0 reads stored row 15.
        const std::size_t stored_row = image.height - 1 - y;
        auto colour_row
            = layout->colour_rows.bytes().subspan(stored_row * layout->colour_stride, layout->colour_stride);
        std::uint8_t* out = image.pixels.data() + std::size_t { y } * image.width * 4;
        for (std::uint32_t x = 0; x < image.width; ++x, out += 4) {
            if (!decode_pixel(*layout, colour_row, x, out))
                return std::nullopt;
            if (layout->bits == 32)
                continue;
            auto mask_row = layout->mask_rows.bytes().subspan(stored_row * layout->mask_stride, layout->mask_stride);
            // A set mask bit makes the pixel fully transparent.
            if (packed_index(mask_row, x, 1) != 0)
                out[3] = 0;
        }
    }
    return image;
}

} // namespace quill::pe
