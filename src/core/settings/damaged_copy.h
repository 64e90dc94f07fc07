#pragma once

#include <filesystem>
#include <optional>

#include "core/result.h"

namespace quill::settings {

// How many copies of damaged settings files are kept; older ones are removed as new ones are made.
inline constexpr int kKeptDamagedCopies = 5;

// Before a save replaces `file`: when it holds something Load cannot use (bytes that are not UTF-8,
// text that does not parse as settings), its bytes are copied to "<name>.bad-<unix seconds>" beside
// it, readable by the owner only, and standard error says where. Answers the copy's path when one was
// made; fails when one was needed and could not be made.
Result<std::optional<std::filesystem::path>> keep_copy_if_unreadable(const std::filesystem::path& file);

} // namespace quill::settings
