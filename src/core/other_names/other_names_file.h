#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"

namespace quill::other_names {

// The names an item is known by besides the one it is listed under (a desktop entry's untranslated
// name and keywords, a program's file name, its version resource's description), by item id. They
// live beside the catalogue rather than in it: the catalogue's tables are fixed, and these can be
// found again by any scan. An id is the key because it outlives renames and moves of the path, and
// because an item's path is not unique across folders.
using OtherNames = std::unordered_map<std::string, std::vector<std::string>>;

// The file in the data folder.
std::filesystem::path other_names_file(const std::filesystem::path& data_dir);

// One JSON object a line: first {"version":1}, then {"id":…,"names":[…]} per item with names, by
// id, so that a file is the same bytes for the same names.
std::string other_names_text(const OtherNames& names);

// The names a text holds. Fails, naming the line, on a missing or other version line; a line that
// is not an item of the expected shape is skipped and counted in `skipped_lines`.
Result<OtherNames> parse_other_names(std::string_view text, int* skipped_lines = nullptr);

// The names in the file; none when it is missing. A file that cannot be read or is damaged is
// logged and read as holding none (the next scan writes it again), never a failure.
OtherNames read_other_names(const std::filesystem::path& file);

// Replaces the file as a whole (write beside, then rename): a reader sees the old or the new one.
Status write_other_names(const std::filesystem::path& file, const OtherNames& names);

} // namespace quill::other_names
