#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/catalogue/sqlite_handle.h"
#include "core/other_names/other_names_file.h"
#include "core/result.h"
#include "core/scan/candidates.h"

namespace quill::scan {

// What the other-names file holds after a scan of `folder_id` found `candidates`, on `database` as
// the scan left it: the folder's items that a candidate opens take that candidate's names, every
// other item keeps what `before` gave it, and ids the catalogue no longer holds are gone.
Result<other_names::OtherNames> other_names_after_scan(catalogue::Database& database,
    const other_names::OtherNames& before, const std::string& folder_id, const std::vector<Candidate>& candidates);

// The same, read from and written back to `file`. Written before the scan's commit, under the same
// catalogue lock, so that whoever reads the catalogue after the commit finds the names already
// there; names of rows that are then rolled back are dropped by the next write.
Status store_other_names(catalogue::Database& database, const std::filesystem::path& file, const std::string& folder_id,
    const std::vector<Candidate>& candidates);

} // namespace quill::scan
