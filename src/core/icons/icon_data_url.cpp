#include <fstream>

#include "core/icons/icon_cache.h"
#include "core/text/base64.h"

namespace quill::icons {

namespace {

std::optional<std::string> read_whole_file(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char chunk[16 * 1024];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    // A directory opens like a file and fails only on the first read.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<std::string> icon_data_url(const std::filesystem::path& icon_file)
{
    auto bytes = read_whole_file(icon_file);
    if (!bytes)
        return std::nullopt;
    return "data:image/png;base64," + encode_base64(*bytes);
}

} // namespace quill::icons
