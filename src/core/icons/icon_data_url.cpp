/*
 * Builds a PNG data URL from an icon file: the fixed prefix followed by the whole file, read
 * without throwing and encoded in Base64. An unreadable file gives nothing.
 */
#include "core/fs/read_whole_file.h"
#include "core/icons/icon_cache.h"
#include "core/text/base64.h"

namespace quill::icons {

std::optional<std::string> icon_data_url(const std::filesystem::path& icon_file)
{
    auto bytes = read_whole_file(icon_file);
    if (!bytes)
        return std::nullopt;
    return "data:image/png;base64," + encode_base64(*bytes);
}

} // namespace quill::icons
