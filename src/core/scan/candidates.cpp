/*
 * Picks the programs a folder scan offers from the files it walked. look_at classifies each file
 * once and resolves shortcuts. It drops non-programs, shortcuts that lead nowhere and auxiliary
 * names, and computes each twin key. find_candidates gathers the twin keys of shortcuts and the
 * real files behind shorter link names, then walks the found list in order. SeenPrograms keeps
 * only the first occurrence of each program. drop_catalogued_twins later filters that result
 * against twin keys the catalogue already holds.
 */
#include "core/scan/candidates.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/scan/name_filter.h"
#include "core/scan/program_name.h"
#include "core/scan/program_shortcut.h"
#include "core/scan/program_twins.h"
#include "core/text/path_text.h"
#include "core/text/unicode_case.h"

namespace quill::scan {

namespace {

// The lower-cased program paths (or shortcut identities) already taken, so that each program is
// offered once.
class SeenPrograms {
public:
    // Lower-casing makes "C:\App.exe" and "c:\app.exe" one program. Returns true only the first
    // time a path is offered.
    bool take(std::string_view program_path) { return seen_.insert(lower_case(program_path)).second; }

private:
    std::unordered_set<std::string> seen_;
};

// A file of the walk as the platform sees it; shortcuts resolved once.
struct Found {
    // Points into the caller's files vector, which must outlive the Found list.
    const std::filesystem::path* file;
    FileRole role;
    std::optional<ShortcutTarget> target;
    // Empty when the program or entry can have no twin.
    std::string twin_key;
};

std::vector<Found> look_at(Platform& platform, const std::vector<std::filesystem::path>& files)
{
    std::vector<Found> found;
    found.reserve(files.size());
    for (const auto& file : files) {
        Found one { &file, platform.classify_file(file), std::nullopt, {} };
        if (one.role == FileRole::Shortcut) {
            one.target = resolve_program_shortcut(platform, file);
            // Shortcuts that lead to no program are dropped here, so later steps may dereference
            // target freely.
            if (!one.target)
                continue;
            one.twin_key = twin_key_of_entry(*one.target);
        } else if (one.role == FileRole::Program) {
            if (is_auxiliary_program_name(path_text(file.filename())))
                continue;
            one.twin_key = twin_key_of_program(file);
        } else {
            continue;
        }
        found.push_back(std::move(one));
    }
    return found;
}

// Native program files that a link in the same scan names by the start of their own name: the
// versioned or flavoured file behind the name people type (vim for vim.basic, python3 for
// python3.11). The link is listed; the file behind it would be the same program again.
std::unordered_set<std::string> files_behind_shorter_names(const std::vector<Found>& found)
{
    std::unordered_set<std::string> behind;
    for (const auto& one : found) {
        if (one.role != FileRole::Program || one.twin_key.empty())
            continue;
        std::error_code error;
        // Only links count here: the link carries the short name, and its canonical target is the
        // longer file.
        if (!std::filesystem::is_symlink(*one.file, error))
            continue;
        auto real = std::filesystem::canonical(*one.file, error);
        if (error)
            continue;
        auto link_name = path_text(one.file->filename());
        auto real_name = path_text(real.filename());
        // Example: a link "vim" resolving to "/usr/bin/vim.basic" marks that file. A target with
        // the same name as the link, or one not starting with it, marks nothing.
        if (real_name != link_name && real_name.starts_with(link_name))
            behind.insert(path_text(real));
    }
    return behind;
}

bool is_behind_shorter_name(const Found& one, const std::unordered_set<std::string>& behind)
{
    if (behind.empty() || one.twin_key.empty())
        return false;
    std::error_code error;
    // A link is never dropped here; only the real file it points at is.
    if (std::filesystem::is_symlink(*one.file, error))
        return false;
    auto real = std::filesystem::canonical(*one.file, error);
    return !error && behind.contains(path_text(real));
}

} // namespace

std::vector<Candidate> find_candidates(Platform& platform, const std::vector<std::filesystem::path>& files)
{
    auto found = look_at(platform, files);
    // Program files whose twin key appears here are left to the shortcut that starts them.
    std::unordered_set<std::string> started_by_entries;
    for (const auto& one : found) {
        if (one.role == FileRole::Shortcut && !one.twin_key.empty())
            started_by_entries.insert(one.twin_key);
    }

    auto behind_shorter_names = files_behind_shorter_names(found);

    std::vector<Candidate> candidates;
    SeenPrograms seen;
    for (auto& one : found) {
        if (one.role == FileRole::Shortcut) {
            auto& target = *one.target;
            // A shortcut with an identity counts as that identity, otherwise as its program, so
            // two shortcuts to one program give one candidate.
            if (seen.take(target.identity.empty() ? target.program : target.identity))
                candidates.push_back({ target.display_name, target.opens, path_from_text(target.opens),
                    std::move(one.twin_key), std::move(target.other_names) });
            continue;
        }
        if (!one.twin_key.empty() && started_by_entries.contains(one.twin_key))
            continue;
        if (is_behind_shorter_name(one, behind_shorter_names))
            continue;
        auto path = path_text(*one.file);
        // Program files share the seen set with shortcut programs, so a file whose path equals an
        // earlier shortcut's program is dropped.
        if (seen.take(path))
            candidates.push_back({ program_display_name(*one.file), path, *one.file, std::move(one.twin_key) });
    }
    return candidates;
}

void drop_catalogued_twins(std::vector<Candidate>& candidates, const std::unordered_set<std::string>& twin_keys)
{
    // With no keys there is nothing to drop, so the list is not scanned.
    if (twin_keys.empty())
        return;
    std::erase_if(candidates, [&](const Candidate& candidate) {
        // Candidates without a twin key are always kept.
        return !candidate.twin_key.empty() && twin_keys.contains(candidate.twin_key);
    });
}

} // namespace quill::scan
