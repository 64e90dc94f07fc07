/*
 * Maps a program to the desktop entry that starts it, searching the user's application folders
 * before the system ones. entry_starting keeps one index per process behind a mutex; each call
 * lists the existing folders with their modification times, rebuilds the whole index when that
 * list differs from the one it was built from, then looks the program up by canonical path.
 * Earlier folders are walked first and try_emplace keeps the first entry per program, so a user
 * entry wins over a system entry for the same program.
 */
#include "platform/linux/menu_entry_index.h"

#include <chrono>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/linux/application_folders.h"

namespace quill::linux_desktop {

namespace {

namespace fs = std::filesystem;

// Compared in full with current_folders(): a folder added, removed or with a new modification time
// forces a rebuild.
struct Index {
    // The folders and their modification times the index was built from.
    std::vector<std::pair<fs::path, fs::file_time_type>> built_from;
    std::map<fs::path, fs::path> entry_by_program;
};

// Folders that are missing or not directories are left out, so one appearing later changes the
// list.
std::vector<std::pair<fs::path, fs::file_time_type>> current_folders()
{
    auto folders = application_folders();
    std::vector<fs::path> ordered = std::move(folders.user);
    ordered.insert(ordered.end(), folders.system.begin(), folders.system.end());
    std::vector<std::pair<fs::path, fs::file_time_type>> found;
    for (auto& folder : ordered) {
        std::error_code error;
        auto changed = fs::last_write_time(folder, error);
        if (!error && fs::is_directory(folder, error))
            found.emplace_back(std::move(folder), changed);
    }
    return found;
}

// Falls back to the path as given when it cannot be resolved, so missing programs still compare by
// name.
fs::path real_path(const fs::path& program)
{
    std::error_code error;
    auto real = fs::canonical(program, error);
    return error ? program : real;
}

Index build(std::vector<std::pair<fs::path, fs::file_time_type>> folders,
    const std::function<std::optional<fs::path>(const fs::path&)>& program_of)
{
    Index index;
    for (const auto& [folder, changed] : folders) {
        std::error_code error;
        fs::recursive_directory_iterator walk(folder, error);
        // An error while walking ends that folder's walk; entries already found are kept.
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            // depth() is zero for direct children, so a folder found at depth five is listed but
            // not entered.
            if (walk.depth() > 4)
                walk.disable_recursion_pending();
            if (walk->path().extension() != ".desktop")
                continue;
            if (auto program = program_of(walk->path()))
                index.entry_by_program.try_emplace(real_path(*program), walk->path());
        }
    }
    index.built_from = std::move(folders);
    return index;
}

} // namespace

std::optional<fs::path> entry_starting(
    const fs::path& program, const std::function<std::optional<fs::path>(const fs::path&)>& program_of)
{
    static std::mutex mutex;
    static std::optional<Index> index;
    std::lock_guard lock(mutex);
    auto folders = current_folders();
    // The rebuild uses this call's program_of for every entry.
    if (!index || index->built_from != folders)
        index = build(std::move(folders), program_of);
    auto found = index->entry_by_program.find(real_path(program));
    if (found == index->entry_by_program.end())
        return std::nullopt;
    return found->second;
}

} // namespace quill::linux_desktop
