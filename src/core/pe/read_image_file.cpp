/*
 * Reads a whole program image into memory once the file is regular, holds two to max_image_size
 * bytes and starts with "MZ".
 */
#include "core/pe/read_image_file.h"

#include <fstream>

namespace quill::pe {

std::optional<std::vector<std::uint8_t>> read_image_file(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > max_image_size || size < 2)
        return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    // Reading the two signature bytes first means a file of another kind never gets a buffer of
    // its full size.
    std::vector<std::uint8_t> bytes(2);
    stream.read(reinterpret_cast<char*>(bytes.data()), 2);
    if (stream.gcount() != 2 || bytes[0] != 'M' || bytes[1] != 'Z')
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(size));
    stream.read(reinterpret_cast<char*>(bytes.data()) + 2, static_cast<std::streamsize>(bytes.size() - 2));
    // A file that shrank after its size was taken gives a short read and no image.
    if (stream.gcount() != static_cast<std::streamsize>(bytes.size() - 2))
        return std::nullopt;
    return bytes;
}

} // namespace quill::pe
