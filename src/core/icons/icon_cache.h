#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/ports/platform.h"
#include "core/result.h"
#include "core/services.h"

namespace quill::icons {

// The file an item's icon is cached in: `<icons_dir>/<id>.png`.
std::filesystem::path icon_file_for(const std::filesystem::path& icons_dir, const std::string& id);

// Makes and caches the icon of a program (or program shortcut) for the item `id`; answers the
// cached file's path, or nothing when there is no icon or it cannot be saved.
std::optional<std::string> cache_program_icon(Platform& platform, const std::filesystem::path& program,
    const std::filesystem::path& icons_dir, const std::string& id);

// The same for any file or folder, with the icon the file manager shows for it.
std::optional<std::string> cache_file_icon(Platform& platform, const std::filesystem::path& file,
    const std::filesystem::path& icons_dir, const std::string& id);

// "data:image/png;base64," and the whole file in standard Base64; nothing when unreadable.
std::optional<std::string> icon_data_url(const std::filesystem::path& icon_file);

// The data URL of one item's cached icon.
Result<std::string> get_icon(CoreServices& context, const std::string& app_id);

} // namespace quill::icons
