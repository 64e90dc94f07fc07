#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/result.h"

namespace quill {

// Whether the bytes must reach the disk before the file takes the target's name. Files that can be
// made again (cached icons) skip the wait; a power loss may then leave them empty, never torn.
enum class Durability { Flushed, Cached };

// Replaces `target` with `bytes` so that a reader, or a process that dies half-way, sees either the
// old file or the new one, never a truncated mix: the bytes go to a fresh file beside the target,
// are flushed to disk (when Flushed), and that file is renamed over the target. On failure nothing
// is left behind and the error is the system's text. The new file takes the mode of the file it
// replaces from the start. With Flushed, the folder is flushed after the rename too, so the new name
// survives a power loss.
Status write_file_atomically(
    const std::filesystem::path& target, std::string_view bytes, Durability durability = Durability::Flushed);

// Removes the temporary files that writes of `target` left behind when their process was killed
// (those whose process no longer runs); answers how many were removed.
int remove_abandoned_temporary_files(const std::filesystem::path& target);

// The same for every target in `folder` whose file name `is_target` accepts, by the same rule.
int remove_abandoned_temporary_files_in(
    const std::filesystem::path& folder, const std::function<bool(std::string_view target_name)>& is_target);

// Creates `file`, which must not exist yet (nor be a link), readable and writable by its owner
// only, and writes `bytes` to it. On failure no partial file is left; the error is the system's text.
Status write_new_private_file(const std::filesystem::path& file, std::string_view bytes);

} // namespace quill
