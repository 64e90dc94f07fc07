#pragma once

#include <filesystem>

#include "core/catalogue/sqlite_handle.h"
#include "core/result.h"

namespace quill::catalogue {

// Whether the open file may be set up and migrated as this program's catalogue: an empty database,
// or one holding only what this program (this or an earlier version, or a first start of one that
// was stopped half-way) creates: the same tables with the same columns, each with the tables it is
// created after, and the program's indices on them. Anything else is some other program's database
// and must be left exactly as it is; the answer then says so, naming what was found. Only reads.
Status check_is_ours(Database& database, const std::filesystem::path& file);

// Whether the file holds every table and index with the current columns, so opening needs no write.
Result<bool> is_current_catalogue(Database& database);

} // namespace quill::catalogue
