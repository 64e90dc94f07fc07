/*
 * Finds a program's first icon group, picks its largest image and returns it as the PNG bytes it
 * embeds or decoded to RGBA. first_icon chains parse_pe_image, first_resource, largest_entry and
 * numbered_resource, and stops at the first step that yields nothing. read_first_icon reads the
 * file and hands its bytes to first_icon.
 */
#include <algorithm>

#include "core/pe/icon_bitmap.h"
#include "core/pe/pe_image.h"
#include "core/pe/pe_resources.h"
#include "core/pe/read_image_file.h"
#include "core/pe/resource_directory.h"

namespace quill::pe {

namespace {

// A group is three 16-bit words (reserved, type, count) followed by 14-byte entries holding the
// width and height bytes, the bit count at 6 and the icon's resource id at 12.
constexpr std::size_t group_header_size = 6;
constexpr std::size_t group_entry_size = 14;
constexpr std::uint16_t icon_group_type = 1; // cursors use 2
constexpr std::uint8_t png_signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

struct GroupEntry {
    std::uint32_t area = 0;
    std::uint16_t bits = 0;
    std::uint16_t icon_id = 0;
};

std::uint32_t side(std::uint8_t stored)
{
    return stored == 0 ? 256 : stored;
}

// The entry with the most pixels; at equal size the deeper one; at equal depth the earlier one.
std::optional<GroupEntry> largest_entry(ByteView group)
{
    auto type = group.u16(2);
    auto count = group.u16(4);
    if (type != icon_group_type || !count || *count == 0)
        return std::nullopt;
    // Slicing every entry at once is what keeps the unchecked reads below inside the data.
    auto entries = group.slice(group_header_size, std::size_t { *count } * group_entry_size);
    if (!entries)
        return std::nullopt;
    std::optional<GroupEntry> best;
    for (std::size_t index = 0; index < *count; ++index) {
        const std::size_t at = index * group_entry_size;
        // A stored 0×0 is 256×256, an area of 65536, which beats 48×48 at 2304.
        GroupEntry entry { side(*entries->u8(at)) * side(*entries->u8(at + 1)), *entries->u16(at + 6),
            *entries->u16(at + 12) };
        // Only a strictly larger area or deeper image replaces the best, so on a full tie the
        // earlier entry stays.
        if (!best || entry.area > best->area || (entry.area == best->area && entry.bits > best->bits))
            best = entry;
    }
    return best;
}

bool is_png(ByteView data)
{
    auto head = data.slice(0, sizeof png_signature);
    return head && std::ranges::equal(head->bytes(), png_signature);
}

} // namespace

std::optional<IconImage> first_icon(std::span<const std::uint8_t> bytes)
{
    auto image = parse_pe_image(bytes);
    auto group = image ? first_resource(*image, resource_type_icon_group) : std::nullopt;
    auto entry = group ? largest_entry(*group) : std::nullopt;
    auto data = entry ? numbered_resource(*image, resource_type_icon, entry->icon_id) : std::nullopt;
    if (!data)
        return std::nullopt;
    // PNG data is copied out whole, not decoded.
    if (is_png(*data)) {
        auto stored = data->bytes();
        return EmbeddedPng { { stored.begin(), stored.end() } };
    }
    if (auto pixels = decode_icon_bitmap(*data))
        return std::move(*pixels);
    return std::nullopt;
}

std::optional<IconImage> read_first_icon(const std::filesystem::path& file)
{
    auto bytes = read_image_file(file);
    if (!bytes)
        return std::nullopt;
    return first_icon(*bytes);
}

} // namespace quill::pe
