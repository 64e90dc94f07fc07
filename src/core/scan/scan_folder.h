#pragma once

#include <string>
#include <vector>

#include "core/catalogue/records.h"
#include "core/result.h"
#include "core/scan/candidates.h"
#include "core/scan/scan_mode.h"
#include "core/services.h"

namespace quill::scan {

// The walking half of a scan, without the catalogue lock but for a short read: the programs under
// the folder, less the twins of what the catalogue holds. Fails with "Directory not found: <path>"
// when the path is not a directory.
Result<std::vector<Candidate>> find_folder_candidates(
    AppState& state, Platform& platform, const std::string& folder_id, const std::string& folder_path, ScanMode mode);

// Finds the programs under a stored folder and catalogues them as items of that folder. The walk
// runs without the catalogue lock; storing takes it once (see store_candidates). Fails with
// "Directory not found: <path>" when the path is not a directory (nothing changes then), or with the
// poisoned-lock text. The folder row must exist already; a scan never adds or removes folders.
Result<std::vector<AppRecord>> scan_folder(
    AppState& state, Platform& platform, const std::string& folder_id, const std::string& folder_path, ScanMode mode);

} // namespace quill::scan
