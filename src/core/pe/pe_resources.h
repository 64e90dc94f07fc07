#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/rgba_image.h"

namespace quill::pe {

// Readers of Windows program images (PE32 and PE32+). Every offset and size taken from the file
// is checked against the file, so any bytes at all give an answer or nothing, never a read out of
// bounds.

// The program's display name from its version resource: the first translation's
// "FileDescription", else its "ProductName", trimmed of Unicode white space; nothing when the
// image is not a well-formed PE image or names neither.
std::optional<std::string> version_name(std::span<const std::uint8_t> image);
std::optional<std::string> read_version_name(const std::filesystem::path& file);

// Both names of the first translation, FileDescription then ProductName, trimmed as above; each
// once, and none when the image names neither.
std::vector<std::string> version_names(std::span<const std::uint8_t> image);
std::vector<std::string> read_version_names(const std::filesystem::path& file);

// An icon image stored as PNG inside the program, handed on as it is.
struct EmbeddedPng {
    std::vector<std::uint8_t> bytes;
};

// The first icon of the program's first icon group, at the largest size that group offers:
// decoded pixels for bitmap icons (alpha as stored), or the stored PNG.
using IconImage = std::variant<RgbaImage, EmbeddedPng>;
std::optional<IconImage> first_icon(std::span<const std::uint8_t> image);
std::optional<IconImage> read_first_icon(const std::filesystem::path& file);

} // namespace quill::pe
