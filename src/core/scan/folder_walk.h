#pragma once

#include <filesystem>
#include <vector>

namespace quill::scan {

// How far below a scanned folder files are still found: the folder's own entries are depth 1.
inline constexpr int kMaxWalkDepth = 5;

// The files under `folder` (links to files included), depth first in the order the file system
// lists each directory, a directory's entries right after it. Links to directories below the folder
// are not entered, so link loops cannot trap the walk; `folder` itself may be such a link. Entries
// that cannot be read are left out. The folder is assumed to be a directory; if it is not, or cannot
// be listed, there are no files.
// Entries whose names are not valid text (not UTF-8 on Linux) are skipped with a debug log line.
std::vector<std::filesystem::path> files_under(const std::filesystem::path& folder, int max_depth = kMaxWalkDepth);

} // namespace quill::scan
