#pragma once

#include <string>
#include <vector>

#include "core/catalogue/records.h"
#include "core/result.h"
#include "core/scan/candidates.h"
#include "core/scan/scan_mode.h"
#include "core/services.h"

namespace quill::scan {

// The storing half of a scan, all under the catalogue lock: drops what the catalogue already holds
// (or, in a full rescan, what the user excluded) and what the settings' exclusion patterns name,
// caches each new program's icon, inserts the items into the folder and records the scan's time.
// Answers the items stored, in candidate order; fails only on a poisoned lock.
Result<std::vector<AppRecord>> store_candidates(AppState& state, Platform& platform, const std::string& folder_id,
    const std::vector<Candidate>& candidates, ScanMode mode);

} // namespace quill::scan
