#pragma once

#include <filesystem>

#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

namespace quill::catalogue {

// Opens (creating when missing) the catalogue file, switches it to write-ahead logging with foreign
// keys enforced, creates whatever tables and indices are missing and adds the item_type column to
// catalogues written before it existed. Safe to run on every start: a current file is left as it is.
// On a full disk, where SQLite cannot create the side files it needs even for reading, an existing
// current catalogue whose log is empty is opened for reading only (Database::is_read_only), and its
// writes fail with kReadOnlyCatalogueText; a failure that came from a full disk says so.
// On failure answers the database's own text.
Result<Database> open_catalogue(const std::filesystem::path& file);

} // namespace quill::catalogue
