#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quill::pe {

// Program images above this size are not read at all.
inline constexpr std::uintmax_t max_image_size = std::uintmax_t { 256 } * 1024 * 1024;

// The whole file, when it can be read and is no larger than max_image_size.
std::optional<std::vector<std::uint8_t>> read_image_file(const std::filesystem::path& file);

} // namespace quill::pe
