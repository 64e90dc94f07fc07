#pragma once

#include <optional>
#include <string>

#include "core/catalogue/item_queries.h"
#include "core/result.h"
#include "core/services.h"

namespace quill::launching {

// Counts one launch of the item at the current time, then reads what it opens; nothing when no
// item has that id (and then nothing was counted). Both under one hold of the catalogue lock. On a
// full disk (a catalogue open for reading only, or a count that found no room) the item is read
// without counting.
Result<std::optional<catalogue::ItemTarget>> count_launch_and_read(CoreServices& context, const std::string& app_id);

} // namespace quill::launching
