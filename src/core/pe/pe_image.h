#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/pe/byte_view.h"

namespace quill::pe {

struct Section {
    std::uint32_t virtual_address = 0;
    std::uint32_t raw_offset = 0;
    std::uint32_t raw_size = 0;
};

// The parts of a PE image that resource lookups need. `resources` is empty when the image has
// no resource directory.
struct PeImage {
    ByteView file;
    std::vector<Section> sections;
    ByteView resources;
};

// Checks the DOS and PE headers, the optional header (PE32 or PE32+), the data directory table,
// the section table and every section's stored bytes against the file; nothing when any of them
// does not fit.
std::optional<PeImage> parse_pe_image(std::span<const std::uint8_t> bytes);

// The file bytes that hold `size` bytes loaded at `rva`, when one section stores all of them.
std::optional<ByteView> map_rva(const PeImage& image, std::uint32_t rva, std::uint32_t size);

} // namespace quill::pe
