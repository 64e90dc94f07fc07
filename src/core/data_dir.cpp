#include "core/data_dir.h"

namespace quill {

std::filesystem::path data_dir_for(const std::optional<std::filesystem::path>& executable)
{
    if (!executable || !executable->has_parent_path() || executable->parent_path().empty())
        return ".";
    return executable->parent_path();
}

namespace {

// Asked by doing: permissions, read-only mounts and access lists all answer the same way.
bool can_write_in(const std::filesystem::path& folder)
{
    std::error_code error;
    auto probe = folder / ".quillmere-write-probe";
    bool created = std::filesystem::create_directory(probe, error);
    // A full disk refuses the probe too, yet the folder is the user's and holds their data: moving to
    // another folder would hide it (and that one is most often on the same disk).
    if (error == std::errc::no_space_on_device)
        return true;
    if (error)
        return false;
    if (!created && !std::filesystem::is_directory(probe, error))
        return false;
    std::filesystem::remove(probe, error);
    return true;
}

// An installed program sits in PREFIX/bin with its menu entry in PREFIX/share/applications. Its
// folder is a shared one even where this user can write it (root, a prefix the user owns): the
// catalogue must not land among the programs of /usr/bin.
bool is_installed_program_folder(const std::filesystem::path& program_folder)
{
    std::error_code error;
    return std::filesystem::exists(
        program_folder.parent_path() / "share" / "applications" / "quillmere.desktop", error);
}

} // namespace

std::filesystem::path choose_data_dir(
    const std::filesystem::path& beside_program, const std::optional<std::filesystem::path>& per_user)
{
    if (!per_user)
        return beside_program;
    if (is_installed_program_folder(beside_program) || !can_write_in(beside_program))
        return *per_user;
    return beside_program;
}

void copy_legacy_data(const std::optional<std::filesystem::path>& legacy_dir, const std::filesystem::path& catalogue,
    const std::filesystem::path& icons_dir)
{
    if (!legacy_dir)
        return;
    std::error_code error;
    // The oldest releases misspelt the catalogue's name; the newer name wins when both exist.
    for (const char* name : { "launcher.db", "lancher.db" }) {
        auto source = *legacy_dir / name;
        if (std::filesystem::exists(source, error)) {
            std::filesystem::copy_file(source, catalogue, std::filesystem::copy_options::skip_existing, error);
            break;
        }
    }

    auto legacy_icons = *legacy_dir / "icons";
    if (!std::filesystem::is_directory(legacy_icons, error))
        return;
    std::filesystem::directory_iterator entries(
        legacy_icons, std::filesystem::directory_options::skip_permission_denied, error);
    if (error)
        return;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return;
        auto destination = icons_dir / it->path().filename();
        std::error_code ignored;
        if (std::filesystem::exists(destination, ignored))
            continue;
        std::filesystem::copy(it->path(), destination, std::filesystem::copy_options::skip_existing, ignored);
    }
}

} // namespace quill
