/*
 * Recomputes the other-names map after a scan and writes it back. The candidates are indexed by
 * path, and then every catalogued item place is walked. Each id takes either the fresh names or
 * the ones it had before.
 */
#include "core/scan/store_other_names.h"

#include <string_view>
#include <unordered_map>

#include "core/catalogue/item_queries.h"

namespace quill::scan {

Result<other_names::OtherNames> other_names_after_scan(catalogue::Database& database,
    const other_names::OtherNames& before, const std::string& folder_id, const std::vector<Candidate>& candidates)
{
    // The views point into the candidates' paths, so candidates must outlive the map; with
    // duplicate paths, emplace keeps the first.
    std::unordered_map<std::string_view, const std::vector<std::string>*> found; // by path
    for (const auto& candidate : candidates)
        found.emplace(candidate.path, &candidate.other_names);
    auto places = TRY(catalogue::list_item_places(database));
    other_names::OtherNames after;
    for (auto& place : places) {
        if (place.folder_id == folder_id) {
            if (const auto at = found.find(place.exe_path); at != found.end()) {
                // An empty name list drops the id instead of falling back to its old names.
                if (!at->second->empty())
                    after.emplace(std::move(place.id), *at->second);
                continue;
            }
        }
        // Items of other folders, and of this folder that no candidate matches, keep their old
        // names; ids with no place are never visited and so vanish.
        if (const auto kept = before.find(place.id); kept != before.end())
            after.emplace(std::move(place.id), kept->second);
    }
    return after;
}

Status store_other_names(catalogue::Database& database, const std::filesystem::path& file, const std::string& folder_id,
    const std::vector<Candidate>& candidates)
{
    const auto before = other_names::read_other_names(file);
    // On a failed catalogue read, TRY returns before writing, and the file stays as it was.
    const auto after = TRY(other_names_after_scan(database, before, folder_id, candidates));
    return other_names::write_other_names(file, after);
}

} // namespace quill::scan
