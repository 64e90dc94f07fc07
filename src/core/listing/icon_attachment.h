#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/catalogue/records.h"
#include "core/guarded.h"
#include "core/result.h"

namespace quill::listing {

// Icon file path → its finished data URL; kept for the whole run.
using IconDataCache = std::unordered_map<std::string, std::string>;

// Fills each record's icon_base64 with its icon file's data URL, from the cache when the file was
// read before and from the file otherwise. A file that cannot be read leaves the record without an
// icon and is not remembered, so a later call tries it again; one that was read keeps its icon even
// after the file is gone. Holds the cache's lock for the whole list; the only failure is the
// poisoned-lock text. Must not be called under the catalogue lock.
Status attach_icons(Guarded<IconDataCache>& cache, std::vector<AppRecord>& records);

} // namespace quill::listing
