#include "core/pe/resource_directory.h"

namespace quill::pe {

namespace {

constexpr std::size_t directory_header_size = 16;
constexpr std::size_t directory_entry_size = 8;
constexpr std::size_t data_entry_size = 16;
constexpr std::uint32_t high_bit = 0x80000000;

// Entry offsets are relative to the start of the resource directory; the high bit tells a
// subdirectory from a data entry. The walk always goes type -> name -> language and expects a
// subdirectory at the first two levels and a data entry at the third, so an offset that points
// back up the tree ends the walk instead of looping.
struct Entry {
    std::uint32_t name = 0;
    std::uint32_t target = 0;
};

struct Directory {
    ByteView entries;
    std::size_t count = 0;

    [[nodiscard]] Entry at(std::size_t index) const
    {
        const std::size_t offset = index * directory_entry_size;
        return { *entries.u32(offset), *entries.u32(offset + 4) };
    }
};

std::optional<Directory> directory_at(ByteView resources, std::size_t offset)
{
    auto named = resources.u16(offset + 12);
    auto numbered = resources.u16(offset + 14);
    if (!named || !numbered)
        return std::nullopt;
    const std::size_t count = std::size_t { *named } + *numbered;
    auto entries = resources.slice(offset + directory_header_size, count * directory_entry_size);
    if (!entries)
        return std::nullopt;
    return Directory { *entries, count };
}

std::optional<Directory> subdirectory(ByteView resources, std::uint32_t target)
{
    if ((target & high_bit) == 0)
        return std::nullopt;
    return directory_at(resources, target & ~high_bit);
}

std::optional<std::uint32_t> first_target(const Directory& directory)
{
    if (directory.count == 0)
        return std::nullopt;
    return directory.at(0).target;
}

// Numeric names have the high bit clear; names given as text never match a number.
std::optional<std::uint32_t> target_named(const Directory& directory, std::uint32_t id)
{
    for (std::size_t index = 0; index < directory.count; ++index) {
        Entry entry = directory.at(index);
        if (entry.name == id && (entry.name & high_bit) == 0)
            return entry.target;
    }
    return std::nullopt;
}

std::optional<ByteView> data_at(const PeImage& image, std::uint32_t target)
{
    if ((target & high_bit) != 0)
        return std::nullopt;
    auto entry = image.resources.slice(target, data_entry_size);
    if (!entry)
        return std::nullopt;
    return map_rva(image, *entry->u32(0), *entry->u32(4));
}

std::optional<ByteView> resource(const PeImage& image, std::uint32_t type, std::optional<std::uint32_t> id)
{
    auto root = directory_at(image.resources, 0);
    if (!root)
        return std::nullopt;
    auto type_target = target_named(*root, type);
    auto names = type_target ? subdirectory(image.resources, *type_target) : std::nullopt;
    if (!names)
        return std::nullopt;
    auto name_target = id ? target_named(*names, *id) : first_target(*names);
    auto languages = name_target ? subdirectory(image.resources, *name_target) : std::nullopt;
    if (!languages)
        return std::nullopt;
    auto language_target = first_target(*languages);
    if (!language_target)
        return std::nullopt;
    return data_at(image, *language_target);
}

} // namespace

std::optional<ByteView> first_resource(const PeImage& image, std::uint32_t type)
{
    return resource(image, type, std::nullopt);
}

std::optional<ByteView> numbered_resource(const PeImage& image, std::uint32_t type, std::uint32_t id)
{
    return resource(image, type, id);
}

} // namespace quill::pe
