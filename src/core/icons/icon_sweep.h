#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "core/catalogue/sqlite_handle.h"

// Keeping the icons folder to the icons that items show. Only files named as this program names
// icons ("<item id>.png", the id a lower-case UUID) and their temporaries are ever removed, and
// only directly inside the icons folder.
namespace quill::icons {

// Whether `name` is the name of an item's icon file.
bool is_icon_file_name(std::string_view name);

// Removes the temporaries of icon writes whose process was killed, by the rule the settings file's
// temporaries follow; answers how many were removed.
int remove_abandoned_icon_temporaries(const std::filesystem::path& icons_dir);

// An icon file this young may belong to a scan or registration of another process that has not
// committed its rows yet.
inline constexpr std::chrono::minutes kIconGracePeriod { 10 };

// Removes the icon files that no item refers to (by its icon path or by its id) and that are older
// than kIconGracePeriod. Reads the items through `database`, so the caller holds the catalogue
// lock; answers how many files were removed. Nothing is removed when the items cannot be read.
int remove_unused_icons(catalogue::Database& database, const std::filesystem::path& icons_dir);

} // namespace quill::icons
