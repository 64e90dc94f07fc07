/*
 * Tells from a file's name alone whether it is the catalogue or one of its SQLite side files, by
 * comparing what follows the catalogue name with a short list of suffixes.
 */
#include "core/catalogue/catalogue_files.h"

#include <array>

namespace quill::catalogue {

bool is_catalogue_file_name(std::string_view name)
{
    if (!name.starts_with(kCatalogueFileName))
        return false;
    auto suffix = name.substr(kCatalogueFileName.size());
    // The empty suffix matches the catalogue itself. For example, "launcher.db-wal" matches, but
    // "launcher.db.bak" does not.
    constexpr std::array<std::string_view, 4> kSuffixes { "", "-wal", "-shm", "-journal" };
    for (auto known : kSuffixes)
        if (suffix == known)
            return true;
    return false;
}

} // namespace quill::catalogue
