/*
 * Checks enough of a PE file to find its section table and its resource data. parse_pe_image
 * follows the DOS header to the PE signature, reads the section count and optional header size
 * from the COFF header, chooses the data directory layout by the optional header's magic, reads
 * the section table just after the optional header, and maps the resource directory's RVA into
 * file bytes with map_rva. A file whose directory has no resource entry, or an empty one, still
 * parses, with resources left as built by default.
 */
#include "core/pe/pe_image.h"

namespace quill::pe {

namespace {

constexpr std::uint16_t dos_signature = 0x5A4D; // "MZ"
constexpr std::uint32_t pe_signature = 0x00004550; // "PE\0\0"
constexpr std::uint16_t pe32_magic = 0x10b;
constexpr std::uint16_t pe32_plus_magic = 0x20b;
constexpr std::size_t coff_header_size = 20;
constexpr std::size_t section_header_size = 40;
constexpr std::size_t data_directory_size = 8;
constexpr std::uint32_t resource_directory_index = 2;

// Where the data directory array and its entry count sit in the optional header; PE32+ has them 16
// bytes later because of its wider fields.
struct DirectoryTable {
    std::size_t offset = 0; // within the optional header
    std::size_t count_offset = 0;
};

std::optional<DirectoryTable> directory_table_for(std::uint16_t magic)
{
    if (magic == pe32_magic)
        return DirectoryTable { 96, 92 };
    if (magic == pe32_plus_magic)
        return DirectoryTable { 112, 108 };
    return std::nullopt;
}

std::optional<std::vector<Section>> read_sections(ByteView file, std::size_t table_offset, std::uint16_t count)
{
    auto table = file.slice(table_offset, std::size_t { count } * section_header_size);
    if (!table)
        return std::nullopt;
    std::vector<Section> sections;
    sections.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t at = index * section_header_size;
        // The section header's VirtualAddress is at 12, SizeOfRawData at 16 and PointerToRawData
        // at 20.
        Section section { *table->u32(at + 12), *table->u32(at + 20), *table->u32(at + 16) };
        // A section without stored bytes (uninitialised data) may name any file offset.
        if (section.raw_size != 0 && !file.contains(section.raw_offset, section.raw_size))
            return std::nullopt;
        sections.push_back(section);
    }
    return sections;
}

} // namespace

std::optional<PeImage> parse_pe_image(std::span<const std::uint8_t> bytes)
{
    PeImage image;
    image.file = ByteView(bytes);
    const ByteView& file = image.file;

    if (file.u16(0) != dos_signature)
        return std::nullopt;
    // The DOS header keeps the PE header's file offset at 0x3C.
    auto pe_offset = file.u32(0x3C);
    if (!pe_offset || file.u32(*pe_offset) != pe_signature)
        return std::nullopt;
    // The 20-byte COFF header follows the 4-byte signature, with the section count at +2 and the
    // optional header's size at +16.
    const std::size_t coff = std::size_t { *pe_offset } + 4;
    auto section_count = file.u16(coff + 2);
    auto optional_size = file.u16(coff + 16);
    if (!section_count || !optional_size)
        return std::nullopt;

    const std::size_t optional_offset = coff + coff_header_size;
    auto optional_header = file.slice(optional_offset, *optional_size);
    if (!optional_header)
        return std::nullopt;
    auto magic = optional_header->u16(0);
    auto table = magic ? directory_table_for(*magic) : std::nullopt;
    if (!table)
        return std::nullopt;
    auto directory_count = optional_header->u32(table->count_offset);
    // The whole directory array, as counted, must lie inside the optional header, which keeps the
    // resource entry reads below in bounds.
    if (!directory_count
        || !optional_header->contains(table->offset, std::size_t { *directory_count } * data_directory_size))
        return std::nullopt;

    auto sections = read_sections(file, optional_offset + *optional_size, *section_count);
    if (!sections)
        return std::nullopt;
    image.sections = std::move(*sections);

    // The resource entry is index 2, so with fewer than three directories there is none.
    if (*directory_count <= resource_directory_index)
        return image;
    const std::size_t entry = table->offset + resource_directory_index * data_directory_size;
    const std::uint32_t rva = *optional_header->u32(entry);
    const std::uint32_t size = *optional_header->u32(entry + 4);
    if (rva == 0 || size == 0)
        return image;
    // A resource RVA that lies in no section's stored bytes fails the whole parse.
    auto resources = map_rva(image, rva, size);
    if (!resources)
        return std::nullopt;
    image.resources = *resources;
    return image;
}

std::optional<ByteView> map_rva(const PeImage& image, std::uint32_t rva, std::uint32_t size)
{
    for (const Section& section : image.sections) {
        if (rva < section.virtual_address)
            continue;
        const std::uint32_t into = rva - section.virtual_address;
        // The first test keeps the subtraction below from wrapping: a section at 0x2000 with
        // 0x1000 stored bytes covers RVA 0x2400 and size 0x200, which is 0x400 past the section's
        // file offset.
        if (into > section.raw_size || size > section.raw_size - into)
            continue;
        if (auto bytes = image.file.slice(std::size_t { section.raw_offset } + into, size))
            return bytes;
    }
    return std::nullopt;
}

} // namespace quill::pe
