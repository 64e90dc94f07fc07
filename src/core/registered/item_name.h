#pragma once

#include <string>

namespace quill::registered {

// The last component as people name a file or folder ("/home/a/Docs/" is "Docs"), or the whole
// text when there is none. The path is UTF-8 text, so any part of it is valid text too.
std::string file_name_or_path(const std::string& written);

} // namespace quill::registered
