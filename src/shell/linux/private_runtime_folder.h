#pragma once

#include <filesystem>

#include "core/result.h"

namespace quill::linux_shell {

// The program's folder among the user's runtime files: "quillmere" in $XDG_RUNTIME_DIR, or
// "quillmere-runtime" in the user's cache folder when that is unset. Created with mode 0700 when missing; refused
// when it is a symbolic link, belongs to another user or others may enter it, because what is kept
// there (the running instance's endpoint) must be this user's alone.
Result<std::filesystem::path> private_runtime_folder();

} // namespace quill::linux_shell
