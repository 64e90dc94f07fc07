#pragma once

#include <filesystem>
#include <optional>

namespace quill {

// The program is portable: all its files live in the directory that holds the program file.
std::filesystem::path data_dir_for(const std::optional<std::filesystem::path>& executable);

// The folder the program keeps its files in: the program's own folder while it can write there
// (the portable copy), else the per-user folder, when the system has one. An installed program
// (its menu entry in ../share/applications beside its folder) always uses the per-user folder.
std::filesystem::path choose_data_dir(
    const std::filesystem::path& beside_program, const std::optional<std::filesystem::path>& per_user);

// Brings over the catalogue and icons an older release kept in `legacy_dir`, for a data directory
// that has no catalogue yet. Only missing files are copied; nothing is overwritten or moved, and
// every failure is ignored so start-up goes on.
void copy_legacy_data(const std::optional<std::filesystem::path>& legacy_dir, const std::filesystem::path& catalogue,
    const std::filesystem::path& icons_dir);

} // namespace quill
