/*
 * Builds the twin keys by which a scan recognises a desktop entry and the program file it starts
 * as one program. key_of joins a program's canonical path with the name it is started by. Entries
 * and program files each pass their own test before getting a key. catalogued_twin_keys reads the
 * catalogue's paths under the lock, which is released when paths_to_check returns, and classifies
 * and resolves them afterwards.
 */
#include "core/scan/program_twins.h"

#include <system_error>

#include "core/catalogue/statements.h"
#include "core/scan/program_name.h"
#include "core/scan/program_shortcut.h"
#include "core/text/path_text.h"

namespace quill::scan {

namespace {

std::string key_of(const std::filesystem::path& program)
{
    std::error_code error;
    // When canonical fails, as for a missing file or a broken link, the path as given stands, so a
    // key still results.
    auto real = std::filesystem::canonical(program, error);
    if (error)
        real = program;
    // The newline keeps the two parts apart, so two names of one multi-call file give different
    // keys.
    return path_text(real) + '\n' + path_text(program.filename());
}

std::vector<std::string> paths_to_check(AppState& state, const std::string& folder_id, ScanMode mode)
{
    auto locked = state.db.lock_unpoisoned();
    if (!locked)
        return {};
    // A full rescan asks for the paths filtered by this folder; an add scan asks for every
    // catalogued path.
    auto paths = mode == ScanMode::AddAllExceptExcluded ? catalogue::list_app_paths(**locked, folder_id)
                                                        : catalogue::list_app_paths(**locked);
    if (!paths)
        return {};
    return std::move(*paths);
}

} // namespace

std::string twin_key_of_entry(const ShortcutTarget& target)
{
    // An item that opens its own program, as Windows shortcuts do, gets no key.
    if (target.opens == target.program)
        return {};
    if (!target.identity.empty() && target.identity != target.program)
        return {};
    return key_of(path_from_text(target.program));
}

std::string twin_key_of_program(const std::filesystem::path& program)
{
    if (is_windows_program_name(program))
        return {};
    return key_of(program);
}

std::unordered_set<std::string> catalogued_twin_keys(
    AppState& state, Platform& platform, const std::string& folder_id, ScanMode mode)
{
    std::unordered_set<std::string> keys;
    for (const auto& exe_path : paths_to_check(state, folder_id, mode)) {
        auto file = path_from_text(exe_path);
        std::string key;
        // Files classified as Other give no key.
        switch (platform.classify_file(file)) {
        case FileRole::Shortcut:
            if (auto target = resolve_program_shortcut(platform, file))
                key = twin_key_of_entry(*target);
            break;
        case FileRole::Program:
            key = twin_key_of_program(file);
            break;
        case FileRole::Other:
            break;
        }
        // Empty keys are never stored, so "no twin possible" can never match anything.
        if (!key.empty())
            keys.insert(std::move(key));
    }
    return keys;
}

} // namespace quill::scan
