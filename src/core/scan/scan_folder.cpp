/*
 * Finds the programs under a folder and catalogues them. find_folder_candidates walks every root
 * the platform names for the folder and turns the files into candidates. It then removes those
 * whose twin the catalogue already holds. scan_folder hands what is left to store_candidates.
 */
#include "core/scan/scan_folder.h"

#include <system_error>

#include "core/scan/candidates.h"
#include "core/scan/folder_walk.h"
#include "core/scan/program_twins.h"
#include "core/scan/store_candidates.h"
#include "core/text/path_text.h"

namespace quill::scan {

Result<std::vector<Candidate>> find_folder_candidates(
    AppState& state, Platform& platform, const std::string& folder_id, const std::string& folder_path, ScanMode mode)
{
    auto folder = path_from_text(folder_path);
    std::error_code error;
    // The error code is not examined: a failed check counts as "not a directory".
    if (!std::filesystem::is_directory(folder, error))
        return fail("Directory not found: " + folder_path);

    std::vector<std::filesystem::path> files;
    for (const auto& root : platform.folders_scanned_for(folder)) {
        auto under = files_under(root);
        files.insert(files.end(), std::make_move_iterator(under.begin()), std::make_move_iterator(under.end()));
    }
    auto candidates = find_candidates(platform, files);
    // The twin keys are read after the walk, so the catalogue lock is held only for that short
    // read.
    drop_catalogued_twins(candidates, catalogued_twin_keys(state, platform, folder_id, mode));
    return candidates;
}

Result<std::vector<AppRecord>> scan_folder(
    AppState& state, Platform& platform, const std::string& folder_id, const std::string& folder_path, ScanMode mode)
{
    auto candidates = find_folder_candidates(state, platform, folder_id, folder_path, mode);
    // A failed walk returns before store_candidates takes the lock, so the catalogue is untouched.
    if (!candidates)
        return fail(candidates.error());
    return store_candidates(state, platform, folder_id, *candidates, mode);
}

} // namespace quill::scan
