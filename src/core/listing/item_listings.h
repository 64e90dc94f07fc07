#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/records.h"
#include "core/listing/catalogue_snapshot.h"
#include "core/result.h"
#include "core/services.h"

// The lists of catalogue items the page shows, each with its icons attached. Each fails with the
// poisoned-lock text (of the catalogue or of the icon cache) or the database's own text.
namespace quill::listing {

// The launcher's list: visible applications and commands, most used first; with a query only the
// matching ones, best first. At most `limit` items, cut after ranking.
Result<std::vector<AppRecord>> get_apps(
    CoreServices& context, CatalogueSnapshot& snapshot, const std::optional<std::string>& query, std::uint32_t limit);

// Those of `app_ids` that the launcher's list holds, in its order; ids it does not hold (unknown,
// excluded, of another type) are left out. Answers the home grid's pinned items without the whole list.
Result<std::vector<AppRecord>> get_apps_by_ids(
    CoreServices& context, CatalogueSnapshot& snapshot, std::span<const std::string> app_ids);

// Visible items of exactly this type, by name.
Result<std::vector<AppRecord>> get_items_by_type(CoreServices& context, std::string_view item_type);

// Excluded items of exactly this type, by name.
Result<std::vector<AppRecord>> get_excluded_items_by_type(CoreServices& context, std::string_view item_type);

// Excluded applications, by name; commands, files and folders are not among them.
Result<std::vector<AppRecord>> get_excluded_apps(CoreServices& context);

} // namespace quill::listing
