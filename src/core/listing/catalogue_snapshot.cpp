#include "core/listing/catalogue_snapshot.h"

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

Result<std::shared_ptr<const SearchableItems>> CatalogueSnapshot::launchable_items(
    Guarded<catalogue::Database>& catalogue)
{
    CatalogueVersion seen;
    {
        auto access = catalogue.lock_unpoisoned();
        if (!access)
            return fail(access.error());
        auto version = read_catalogue_version(**access);
        if (!version)
            return fail(version.error());
        seen = *version;
    }
    {
        std::lock_guard lock(mutex_);
        if (items_ && version_ == seen)
            return items_;
    }

    CatalogueVersion read_at;
    std::vector<AppRecord> records;
    {
        auto access = catalogue.lock_unpoisoned();
        if (!access)
            return fail(access.error());
        // The version is read in the same hold as the rows, so it names exactly what they show.
        auto version = read_catalogue_version(**access);
        if (!version)
            return fail(version.error());
        auto rows = catalogue::list_launchable_items(**access);
        if (!rows)
            return fail(rows.error());
        read_at = *version;
        records = std::move(*rows);
    }
    auto items = std::make_shared<const SearchableItems>(std::move(records));
    {
        std::lock_guard lock(mutex_);
        version_ = read_at;
        items_ = items;
    }
    return items;
}

} // namespace quill::listing
