#include "core/folders/folder_path.h"

#include <filesystem>
#include <system_error>

#include "core/text/path_text.h"

namespace quill::folders {

namespace fs = std::filesystem;

std::string canonical_folder_path(const std::string& path)
{
    auto given = path_from_text(path);
    std::error_code error;
    auto resolved = fs::is_directory(given, error) ? fs::canonical(given, error) : fs::path();
    if (error || resolved.empty())
        resolved = given.lexically_normal();
    // "dir/" names the same folder as "dir"; a root ("/", "C:\") keeps its separator.
    if (resolved.filename().empty() && resolved.has_relative_path())
        resolved = resolved.parent_path();
    return path_text(resolved);
}

} // namespace quill::folders
