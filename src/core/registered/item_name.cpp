/*
 * Trims trailing separators and returns the last path component, or the text as written when no
 * usable component is left.
 */
#include "core/registered/item_name.h"

#include <filesystem>

#include "core/text/path_text.h"

namespace quill::registered {

std::string file_name_or_path(const std::string& written)
{
    std::string_view trimmed = written;
    // Keeping one character leaves "/" whole; its empty file name then returns the text as
    // written.
    while (
        trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == std::filesystem::path::preferred_separator))
        trimmed.remove_suffix(1);
    std::string name = path_text(path_from_text(trimmed).filename());
    if (name.empty() || name == "." || name == "..")
        return written;
    return name;
}

} // namespace quill::registered
