#include "core/scan/store_candidates.h"

#include "core/catalogue/statements.h"
#include "core/catalogue/write_transaction.h"
#include "core/icons/icon_cache.h"
#include "core/scan/exclusion_patterns.h"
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
        // The folder's other items were just deleted; only what the user excluded still stands.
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

} // namespace

Result<std::vector<AppRecord>> store_candidates(AppState& state, Platform& platform, const std::string& folder_id,
    const std::vector<Candidate>& candidates, ScanMode mode)
{
    auto locked = state.db.lock_unpoisoned();
    if (!locked)
        return fail(locked.error());
    auto& database = **locked;

    auto now = platform.unix_seconds_now();
    auto patterns = current_exclusion_patterns(state.settings_path);
    // A full rescan deletes before it inserts: both must land together, or a failure or a kill in
    // between loses items that come back with new ids, and pinned entries no longer match. Icons
    // may be written before the commit; an icon without its row is only an unused file.
    auto transaction = catalogue::WriteTransaction::begin(database);
    if (!transaction)
        return fail(transaction.error());
    if (mode == ScanMode::AddAllExceptExcluded)
        static_cast<void>(catalogue::delete_included_items_of_folder(database, folder_id));

    std::vector<AppRecord> stored;
    for (const auto& candidate : candidates) {
        if (!transaction->is_open())
            break; // a failure rolled everything back; the commit below reports it
        if (already_present(database, candidate, mode))
            continue;
        if (matches_exclusion_pattern(candidate.name, candidate.path, patterns))
            continue;
        if (auto record = store_item(database, state, platform, folder_id, candidate, now))
            stored.push_back(std::move(*record));
    }

    if (transaction->is_open())
        static_cast<void>(catalogue::mark_folder_scanned(database, folder_id, now));
    if (auto committed = transaction->commit(); !committed)
        return fail(committed.error());
    return stored;
}

} // namespace quill::scan
