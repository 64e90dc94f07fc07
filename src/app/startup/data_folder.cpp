/*
 * Lays out a data folder's paths and brings the folder to a usable state. prepare_data_dir runs
 * before make_app_state: it makes the icons folder, clears temporaries left by interrupted saves,
 * copies legacy data only when no catalogue exists yet, and opens the catalogue. open_back_end_in
 * chains these steps for tools, without start_back_end's debug log and autostart steps.
 */
#include "app/startup/data_folder.h"

#include "core/catalogue/catalogue_files.h"
#include "core/catalogue/open_catalogue.h"
#include "core/data_dir.h"
#include "core/fs/atomic_write.h"
#include "core/icons/icon_sweep.h"
#include "core/other_names/other_names_file.h"
#include "core/settings/settings.h"

namespace quill {

DataPaths data_paths_in(const std::filesystem::path& data_dir)
{
    // Every path is a fixed name under data_dir; for example, "/d" gives "/d/settings.json".
    return DataPaths {
        .data_dir = data_dir,
        .icons_dir = data_dir / "icons",
        .catalogue = data_dir / catalogue::kCatalogueFileName,
        .settings = data_dir / "settings.json",
        .debug_log = data_dir / "debug.log",
    };
}

Result<catalogue::Database> prepare_data_dir(Platform& platform, const DataPaths& paths)
{
    // Errors from making the folder and from the existence check are not reported; only opening
    // the catalogue can fail this function.
    std::error_code ignored;
    std::filesystem::create_directories(paths.icons_dir, ignored);
    // Saves killed half-way leave their temporary files; nothing else ever removes them.
    remove_abandoned_temporary_files(paths.settings);
    remove_abandoned_temporary_files(other_names::other_names_file(paths.data_dir));
    icons::remove_abandoned_icon_temporaries(paths.icons_dir);

    // exists answers false on error as well, so the legacy copy is then attempted.
    if (!std::filesystem::exists(paths.catalogue, ignored))
        copy_legacy_data(platform.legacy_data_dir(), paths.catalogue, paths.icons_dir);

    auto opened = catalogue::open_catalogue(paths.catalogue);
    if (!opened)
        return fail("Failed to initialize database: " + opened.error());
    return opened;
}

Result<std::unique_ptr<AppState>> open_back_end_in(Platform& platform, const std::filesystem::path& data_dir)
{
    auto paths = data_paths_in(data_dir);
    auto catalogue = prepare_data_dir(platform, paths);
    if (!catalogue)
        return fail(catalogue.error());
    auto flags = settings::read_startup_flags(paths.settings);
    // Only the trigger text is taken from the flags; debug log and autostart are left alone.
    return make_app_state(paths, std::move(*catalogue), flags.hotkey);
}

std::unique_ptr<AppState> make_app_state(
    const DataPaths& paths, catalogue::Database catalogue, std::string trigger_text)
{
    return std::make_unique<AppState>(paths.icons_dir, paths.settings, std::move(catalogue), std::move(trigger_text));
}

} // namespace quill
