#include "core/listing/catalogue_snapshot.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/statements.h"

namespace quill::listing {

Result<CatalogueVersion> read_catalogue_version(catalogue::Database& database)
{
    // data_version ignores this connection's own commits and total_changes sees nothing else: only
    // the two together move with every write.
    auto data_version = catalogue::read_data_version(database);
    if (!data_version)
        return fail(data_version.error());
    return CatalogueVersion { &database, database.total_changes(), *data_version };
}

namespace {

// The items written between two states of this connection, when every write between them was
// noted; nothing when any was not (a scan, a registration) or the notes no longer reach back.
std::optional<std::vector<std::string>> items_written_between(
    const catalogue::Database& database, std::int64_t from_changes, std::int64_t to_changes)
{
    const auto& writes = database.item_writes();
    auto write = std::ranges::find(writes, from_changes, &catalogue::Database::ItemWrite::changes_before);
    std::vector<std::string> ids;
    std::int64_t reached = from_changes;
    for (; write != writes.end() && reached != to_changes; ++write) {
        if (write->changes_before != reached)
            return std::nullopt;
        ids.insert(ids.end(), write->item_ids.begin(), write->item_ids.end());
        reached = write->changes_after;
    }
    if (reached != to_changes)
        return std::nullopt;
    std::ranges::sort(ids);
    const auto repeated = std::ranges::unique(ids);
    ids.erase(repeated.begin(), repeated.end());
    return ids;
}

} // namespace

Result<std::shared_ptr<const SearchableItems>> CatalogueSnapshot::launchable_items(
    Guarded<catalogue::Database>& catalogue, const std::filesystem::path& other_names_file)
{
    return bring_up_to_date(catalogue, other_names_file, true);
}

Result<std::shared_ptr<const SearchableItems>> CatalogueSnapshot::bring_up_to_date(
    Guarded<catalogue::Database>& catalogue, const std::filesystem::path& other_names_file, bool may_follow_writes)
{
    CatalogueVersion held_at;
    bool holding = false;
    {
        std::lock_guard lock(mutex_);
        held_at = version_;
        holding = items_ != nullptr;
    }

    CatalogueVersion read_at;
    std::optional<std::vector<std::string>> followed_ids;
    std::vector<AppRecord> records;
    std::shared_ptr<const other_names::OtherNames> other_names;
    {
        auto access = catalogue.lock_unpoisoned();
        if (!access)
            return fail(access.error());
        // The version is read in the same hold as the rows, so it names exactly what they show.
        auto version = read_catalogue_version(**access);
        if (!version)
            return fail(version.error());
        read_at = *version;
        if (holding && held_at == read_at) {
            std::lock_guard lock(mutex_);
            if (items_ && version_ == read_at)
                return std::shared_ptr<const SearchableItems>(items_);
        }
        // Only this connection's own noted writes can be followed row by row; another process's
        // write moves data_version, and then every row is read again.
        if (may_follow_writes && holding && held_at.connection == read_at.connection
            && held_at.data_version == read_at.data_version)
            followed_ids = items_written_between(**access, held_at.own_changes, read_at.own_changes);
        if (followed_ids) {
            for (const auto& id : *followed_ids) {
                auto row = catalogue::find_searchable_item(**access, id);
                if (!row)
                    return fail(row.error());
                if (*row)
                    records.push_back(std::move(**row));
            }
        } else {
            auto rows = catalogue::list_searchable_items(**access);
            if (!rows)
                return fail(rows.error());
            records = std::move(*rows);
            if (!other_names_file.empty())
                other_names
                    = std::make_shared<const other_names::OtherNames>(other_names::read_other_names(other_names_file));
        }
    }

    std::unique_lock lock(mutex_);
    if (followed_ids && items_ && version_ == held_at) {
        // A search still reading the old items keeps them: change a copy instead. use_count() alone
        // is an unordered read of the count; taking and dropping a reference around it are ordered
        // operations on that count, so when it says nobody else holds the items, every search that
        // let go of them has finished reading before they change.
        std::shared_ptr<SearchableItems> probe = items_;
        const bool held_elsewhere = probe.use_count() > 2;
        probe.reset();
        if (held_elsewhere)
            items_ = std::make_shared<SearchableItems>(*items_);
        items_->replace(*followed_ids, std::move(records), catalogue::listed_before);
        version_ = read_at;
        return std::shared_ptr<const SearchableItems>(items_);
    }
    if (followed_ids) {
        // Another caller moved the items on meanwhile; what was read applies to a state they no
        // longer hold, so they answer only if they already show this one, else read everything.
        if (items_ && version_ == read_at)
            return std::shared_ptr<const SearchableItems>(items_);
        lock.unlock();
        return bring_up_to_date(catalogue, other_names_file, false);
    }
    version_ = read_at;
    items_ = std::make_shared<SearchableItems>(std::move(records), std::move(other_names));
    return std::shared_ptr<const SearchableItems>(items_);
}

} // namespace quill::listing
