#include "core/scan/scan_folder.h"

#include <system_error>

#include "core/scan/candidates.h"
#include "core/scan/folder_walk.h"
#include "core/scan/store_candidates.h"
#include "core/text/path_text.h"

namespace quill::scan {

Result<std::vector<AppRecord>> scan_folder(
    AppState& state, Platform& platform, const std::string& folder_id, const std::string& folder_path, ScanMode mode)
{
    auto folder = path_from_text(folder_path);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return fail("Directory not found: " + folder_path);

    auto candidates = find_candidates(platform, files_under(folder));
    return store_candidates(state, platform, folder_id, candidates, mode);
}

} // namespace quill::scan
