#include "core/scan/folder_walk.h"

#include <system_error>

#include "core/debug_log.h"
#include "core/text/path_text.h"

namespace quill::scan {

namespace {

namespace fs = std::filesystem;

bool names_as_text(const fs::path& path)
{
    return path_from_text(path_text(path)) == path;
}

void collect_files(const fs::path& directory, int depth, int max_depth, std::vector<fs::path>& files)
{
    std::error_code error;
    fs::directory_iterator entries(directory, error);
    if (error)
        return;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        const auto& entry = *entries;
        // The catalogue keeps paths as UTF-8 text; a name that is not would be stored with
        // replacement characters and name no file, so the item could never be opened.
        if (!names_as_text(entry.path())) {
            log_debug("scan: skipped a file whose name is not valid text: " + path_text(entry.path()));
            continue;
        }
        std::error_code entry_error;
        auto own_status = entry.symlink_status(entry_error);
        if (entry_error)
            continue;
        if (fs::is_symlink(own_status)) {
            if (fs::is_regular_file(entry.status(entry_error)) && !entry_error)
                files.push_back(entry.path());
            continue;
        }
        if (fs::is_regular_file(own_status))
            files.push_back(entry.path());
        else if (fs::is_directory(own_status) && depth < max_depth)
            collect_files(entry.path(), depth + 1, max_depth, files);
    }
    // An error while listing (the directory vanished midway) ends this directory only.
}

} // namespace

std::vector<std::filesystem::path> files_under(const std::filesystem::path& folder, int max_depth)
{
    std::vector<fs::path> files;
    collect_files(folder, 1, max_depth, files);
    return files;
}

} // namespace quill::scan
