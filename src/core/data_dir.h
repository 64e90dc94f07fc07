#pragma once

#include <filesystem>
#include <optional>

namespace quill {

// The program is portable: all its files live in the directory that holds the program file.
std::filesystem::path data_dir_for(const std::optional<std::filesystem::path>& executable);

// Brings over the catalogue and icons an older release kept in `legacy_dir`, for a data directory
// that has no catalogue yet. Only missing files are copied; nothing is overwritten or moved, and
// every failure is ignored so start-up goes on.
void copy_legacy_data(const std::optional<std::filesystem::path>& legacy_dir, const std::filesystem::path& catalogue,
    const std::filesystem::path& icons_dir);

} // namespace quill
