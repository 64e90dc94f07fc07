#pragma once

#include <string>

namespace quill::folders {

// The one spelling a scanned folder is stored under, so that "/usr/bin/", "/usr/bin" and a picker's
// "/usr/bin/X11/X11" (X11 links back to the folder itself) are one folder, and programs are named
// after the folders that really hold them: links, "." and ".." resolved and no trailing separator
// for an existing directory; any other path (a folder that may appear later) only normalised as
// written.
std::string canonical_folder_path(const std::string& path);

} // namespace quill::folders
