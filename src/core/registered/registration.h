#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/services.h"

// Items the user adds by hand: programs dropped on the launcher, and files or folders picked in
// the settings window. Paths that cannot be added (missing, of the wrong kind, already catalogued)
// are skipped silently; the answer is how many items were added.
namespace quill::registered {

// Programs and shortcuts to programs, under the "(Dropped Apps)" folder. Unlike a scan, no name
// filter applies to a program dropped by itself.
Result<std::uint32_t> register_files(CoreServices& context, const std::vector<std::string>& paths);

// Folders ("folder") or files ("file") whose extension the settings allow; any other type fails
// with "Invalid item_type".
Result<std::uint32_t> register_items(
    CoreServices& context, const std::vector<std::string>& paths, const std::string& item_type);

// The extensions a registered file may have: the setting's comma-separated entries trimmed and
// lower-cased, empty ones dropped. An empty list allows every file.
std::vector<std::string> allowed_file_extensions(const std::string& setting);

} // namespace quill::registered
