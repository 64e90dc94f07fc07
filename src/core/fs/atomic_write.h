#pragma once

#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace quill {

// Replaces `target` with `bytes` so that a reader, or a process that dies half-way, sees either the
// old file or the new one, never a truncated mix: the bytes go to a fresh file beside the target,
// are flushed to disk, and that file is renamed over the target. On failure nothing is left behind
// and the error is the system's text.
Status write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

} // namespace quill
