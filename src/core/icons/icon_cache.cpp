// Turning a platform icon into the item's cached PNG file.

#include "core/icons/icon_cache.h"

#include <string_view>

#include "core/fs/atomic_write.h"
#include "core/text/path_text.h"

namespace quill::icons {

namespace {

std::optional<std::string> save_icon(Platform& platform, const std::optional<RgbaImage>& icon,
    const std::filesystem::path& icons_dir, const std::string& id)
{
    if (!icon || icon->width == 0 || icon->height == 0)
        return std::nullopt;
    auto png = platform.encode_png(*icon);
    if (!png)
        return std::nullopt;
    auto target = icon_file_for(icons_dir, id);
    std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
    if (!write_file_atomically(target, bytes, Durability::Cached))
        return std::nullopt;
    // The catalogue keeps UTF-8 text only; a path that is not becomes text with U+FFFD in its place.
    return path_text(target);
}

} // namespace

std::filesystem::path icon_file_for(const std::filesystem::path& icons_dir, const std::string& id)
{
    return icons_dir / (id + ".png");
}

std::optional<std::string> cache_program_icon(Platform& platform, const std::filesystem::path& program,
    const std::filesystem::path& icons_dir, const std::string& id)
{
    return save_icon(platform, platform.program_icon(program), icons_dir, id);
}

std::optional<std::string> cache_file_icon(Platform& platform, const std::filesystem::path& file,
    const std::filesystem::path& icons_dir, const std::string& id)
{
    return save_icon(platform, platform.file_icon(file), icons_dir, id);
}

} // namespace quill::icons
