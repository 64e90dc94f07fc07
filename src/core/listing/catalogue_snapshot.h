#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "core/catalogue/sqlite_handle.h"
#include "core/guarded.h"
#include "core/listing/searchable_items.h"
#include "core/result.h"

namespace quill::listing {

// Which state of the catalogue a read saw. Any committed write moves it: this connection's own
// writes move `own_changes`, those of any other connection (another process on the same file) move
// `data_version`.
struct CatalogueVersion {
    const catalogue::Database* connection = nullptr;
    std::int64_t own_changes = 0;
    std::int64_t data_version = 0;

    bool operator==(const CatalogueVersion&) const = default;
};

// Runs under the catalogue lock.
Result<CatalogueVersion> read_catalogue_version(catalogue::Database& database);

// The searchable items (catalogue::list_searchable_items) as of the last read of the catalogue, brought up to date once
// the catalogue has been written since: row by row for this program's own noted writes to single items, read again in
// full for anything else. Searching then needs no statement and no lower-casing, and answers exactly what a fresh read
// would.
class CatalogueSnapshot {
public:
    // Takes the catalogue lock for the version check and, when stale, for the one read; never while
    // holding this snapshot's own lock. Fails with the poisoned-lock text or the database's text.
    // The items' other names are read from `other_names_file` (none when empty) with every full read
    // of the catalogue, in the same hold of its lock: scans write that file before they commit.
    Result<std::shared_ptr<const SearchableItems>> launchable_items(
        Guarded<catalogue::Database>& catalogue, const std::filesystem::path& other_names_file = {});

private:
    Result<std::shared_ptr<const SearchableItems>> bring_up_to_date(
        Guarded<catalogue::Database>& catalogue, const std::filesystem::path& other_names_file, bool may_follow_writes);

    std::mutex mutex_;
    CatalogueVersion version_;
    std::shared_ptr<SearchableItems> items_;
};

} // namespace quill::listing
