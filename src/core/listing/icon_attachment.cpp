/*
 * Resolves each record's icon to a data URL through a shared cache keyed by path, reading the file
 * only on a miss and storing only successful reads.
 */
#include "core/listing/icon_attachment.h"

#include "core/icons/icon_cache.h"
#include "core/text/path_text.h"

namespace quill::listing {

Status attach_icons(Guarded<IconDataCache>& cache, std::vector<AppRecord>& records)
{
    auto access = cache.lock_unpoisoned();
    if (!access)
        return fail(access.error());
    auto& urls = **access;
    for (auto& record : records) {
        if (!record.icon_cache_path)
            continue;
        const auto& icon_path = *record.icon_cache_path;
        if (auto cached = urls.find(icon_path); cached != urls.end()) {
            record.icon_base64 = cached->second;
            continue;
        }
        auto url = icons::icon_data_url(path_from_text(icon_path));
        // When the file is unreadable, the record keeps whatever icon_base64 it had and nothing is
        // cached, so the next call tries the file again.
        if (!url)
            continue;
        record.icon_base64 = *url;
        urls.emplace(icon_path, std::move(*url));
    }
    return {};
}

} // namespace quill::listing
