#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/result.h"

namespace quill::linux_desktop {

// At most `limit` bytes from the start of a regular file (links followed). Anything else fails,
// so that a pipe or device named like a program or an entry never blocks or streams endlessly; the
// catalogue's own files are refused unopened (see catalogue_files.h).
Result<std::string> read_file_head(const std::filesystem::path& file, std::size_t limit);

// The most of a desktop entry that is read: real entries are a few kilobytes, translations
// included; anything far larger is not one.
inline constexpr std::size_t kLargestDesktopEntry = std::size_t { 1024 } * 1024;

} // namespace quill::linux_desktop
