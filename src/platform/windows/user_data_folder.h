#pragma once

#include <filesystem>
#include <optional>

namespace quill::windows_desktop {

// The per-user folder of the program's files, %LOCALAPPDATA%\Quillmere: the data folder when the
// program's own folder cannot be written, and the web view's cache always. Not created here.
std::optional<std::filesystem::path> per_user_folder();

} // namespace quill::windows_desktop
