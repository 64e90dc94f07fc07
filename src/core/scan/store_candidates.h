#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue/records.h"
#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"
#include "core/scan/candidates.h"
#include "core/scan/scan_mode.h"
#include "core/services.h"

namespace quill::scan {

// The storing half of a scan, all under the catalogue lock and in one transaction: drops what the
// catalogue already holds (in a full rescan: what the user excluded) and what the settings'
// exclusion patterns name, caches each new program's icon, inserts the items into the folder and
// records the scan's time. A full rescan keeps every item of the folder it finds again (id, counts,
// tags, the user's name, and so pins) with the name and icon found now, and removes the items it
// no longer finds. Answers the items stored (in a full rescan, those kept too), in candidate
// order; fails on a poisoned lock or when the transaction cannot be stored, and nothing changes then.
Result<std::vector<AppRecord>> store_candidates(AppState& state, Platform& platform, const std::string& folder_id,
    const std::vector<Candidate>& candidates, ScanMode mode);

// The same inside a write transaction that the caller holds on `database` (taken under the catalogue
// lock) and commits; a failure answered here leaves the transaction to be rolled back.
Result<std::vector<AppRecord>> store_candidates_in(catalogue::Database& database, AppState& state, Platform& platform,
    const std::string& folder_id, const std::vector<Candidate>& candidates, ScanMode mode, std::int64_t now);

} // namespace quill::scan
