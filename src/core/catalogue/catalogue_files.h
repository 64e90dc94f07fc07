#pragma once

#include <string_view>

namespace quill::catalogue {

// The catalogue's file in the data folder; SQLite keeps its side files beside it under this name
// followed by "-wal", "-shm" or "-journal".
inline constexpr std::string_view kCatalogueFileName = "launcher.db";

// Whether a file of that name is the catalogue or one of its side files. SQLite's locks on them are
// POSIX record locks, which belong to the process: when any other code of ours opens and closes one
// of these files, the process's locks on it are gone, another process then takes itself for the
// last connection and deletes the live log. Code that reads arbitrary files (file types, icons,
// launching) asks this first and leaves such files unopened.
bool is_catalogue_file_name(std::string_view name);

} // namespace quill::catalogue
