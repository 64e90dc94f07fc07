#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quill {

// Every byte of a file, or nothing when it cannot be opened or a read fails (a folder, a process's
// /proc file whose process just ended, an I/O error). Never throws: a stream iterator would let the
// read error out as an exception.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

} // namespace quill
