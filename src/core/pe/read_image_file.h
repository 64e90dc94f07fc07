#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quill::pe {

// Program images above this size are not read at all.
inline constexpr std::uintmax_t max_image_size = std::uintmax_t { 256 } * 1024 * 1024;

// The whole file, when it is a program image ("MZ" first) that can be read and is no larger than
// max_image_size. Only the first two bytes of any other file are read, so asking about every
// program of a folder of native programs costs one small read each.
std::optional<std::vector<std::uint8_t>> read_image_file(const std::filesystem::path& file);

} // namespace quill::pe
