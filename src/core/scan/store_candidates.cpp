#include "core/scan/store_candidates.h"

#include <unordered_map>

#include "core/catalogue/statements.h"
#include "core/catalogue/write_transaction.h"
#include "core/debug_log.h"
#include "core/icons/icon_cache.h"
#include "core/icons/icon_sweep.h"
#include "core/other_names/other_names_file.h"
#include "core/scan/exclusion_patterns.h"
#include "core/scan/store_other_names.h"
#include "core/settings/settings.h"
#include "core/uuid.h"

namespace quill::scan {

namespace {

// A settings file that cannot be read must not stop a scan; it only means no patterns apply.
std::vector<std::string> current_exclusion_patterns(const std::filesystem::path& settings_path)
{
    auto loaded = settings::load_settings(settings_path);
    if (!loaded)
        return {};
    return std::move(loaded->excluded_patterns);
}

bool already_present(catalogue::Database& database, const Candidate& candidate, ScanMode mode)
{
    if (mode == ScanMode::AddAllExceptExcluded) {
        // The folder's own items found again were kept before this; only what the user excluded stands.
        auto excluded = catalogue::count_excluded_items_with_path(database, candidate.path);
        return excluded && *excluded > 0;
    }
    // When the check itself fails, storing could duplicate an item, so the candidate is left out.
    auto stored = catalogue::count_items_with_path(database, candidate.path);
    return !stored || *stored > 0;
}

std::optional<AppRecord> store_item(catalogue::Database& database, AppState& state, Platform& platform,
    const std::string& folder_id, const Candidate& candidate, std::int64_t now)
{
    auto id = new_uuid_v4(platform);
    if (!id)
        return std::nullopt;
    AppRecord record;
    record.id = std::move(*id);
    record.name = candidate.name;
    record.exe_path = candidate.path;
    record.folder_id = folder_id;
    record.icon_cache_path = icons::cache_program_icon(platform, candidate.file, state.icons_dir, record.id);
    record.created_at = now;
    // A row skipped because another folder already catalogues the path still counts as stored.
    if (!catalogue::insert_item(database, record))
        return std::nullopt;
    return record;
}

// An item of the folder that a full rescan finds again comes back as the user left it (id, launches,
// tags, their own name, exclusion state); only what the scan reads from the program (its name, when
// the user gave none, and its icon) is taken afresh. The icon keeps its file name (the id), so a
// program that shows none now keeps the one it had. Unlike a new program's, a failed insert here
// fails the scan: committing without the row would lose what the user made of it.
Result<AppRecord> store_again(
    catalogue::Database& database, AppState& state, Platform& platform, AppRecord item, const Candidate& candidate)
{
    if (auto icon = icons::cache_program_icon(platform, candidate.file, state.icons_dir, item.id))
        item.icon_cache_path = std::move(icon);
    if (!item.is_renamed)
        item.name = candidate.name;
    auto inserted = catalogue::insert_item(database, item);
    if (!inserted)
        return fail(inserted.error());
    if (*inserted == 0)
        return fail("the item " + item.id + " could not be stored again");
    return item;
}

} // namespace

Result<std::vector<AppRecord>> store_candidates_in(catalogue::Database& database, AppState& state, Platform& platform,
    const std::string& folder_id, const std::vector<Candidate>& candidates, ScanMode mode, std::int64_t now)
{
    auto patterns = current_exclusion_patterns(state.settings_path);

    // A full rescan replaces the folder's items that the user has not excluded: those it finds again
    // are stored again as they were, the others are gone.
    std::unordered_map<std::string, AppRecord> folder_items; // by path
    if (mode == ScanMode::AddAllExceptExcluded) {
        auto listed = catalogue::list_included_items_of_folder(database, folder_id);
        if (!listed)
            return fail(listed.error());
        for (auto& item : *listed)
            folder_items.emplace(item.exe_path, std::move(item));
        if (auto deleted = catalogue::delete_included_items_of_folder(database, folder_id); !deleted)
            return fail(deleted.error());
    }

    std::vector<AppRecord> stored;
    for (const auto& candidate : candidates) {
        if (!database.in_transaction())
            return fail("the changes were rolled back after a failure");
        if (matches_exclusion_pattern(candidate.name, candidate.path, patterns))
            continue;
        if (auto kept = folder_items.extract(candidate.path)) {
            auto again = store_again(database, state, platform, std::move(kept.mapped()), candidate);
            if (!again)
                return fail(again.error());
            stored.push_back(std::move(*again));
            continue;
        }
        if (already_present(database, candidate, mode))
            continue;
        if (auto record = store_item(database, state, platform, folder_id, candidate, now))
            stored.push_back(std::move(*record));
    }

    // The other names are found again by any scan: one that cannot be written costs a search
    // aid, never the scan.
    if (auto names
        = store_other_names(database, other_names::other_names_file(state.data_dir()), folder_id, candidates);
        !names)
        log_debug("other names: not written: " + names.error());

    if (auto marked = catalogue::mark_folder_scanned(database, folder_id, now); !marked)
        return fail(marked.error());
    return stored;
}

Result<std::vector<AppRecord>> store_candidates(AppState& state, Platform& platform, const std::string& folder_id,
    const std::vector<Candidate>& candidates, ScanMode mode)
{
    auto locked = state.db.lock_unpoisoned();
    if (!locked)
        return fail(locked.error());
    auto& database = **locked;

    // Keeping, removing and adding land together: a failure or a kill half-way leaves the folder's
    // items as they were. Icons may be written before the commit; an icon without its row is only an
    // unused file.
    auto transaction = catalogue::WriteTransaction::begin(database);
    if (!transaction)
        return fail(transaction.error());
    auto stored
        = store_candidates_in(database, state, platform, folder_id, candidates, mode, platform.unix_seconds_now());
    if (!stored)
        return stored;
    if (auto committed = transaction->commit(); !committed)
        return fail(committed.error());
    // The icons of items a full rescan removed, and of rows a killed scan never committed.
    icons::remove_unused_icons(database, state.icons_dir);
    return stored;
}

} // namespace quill::scan
