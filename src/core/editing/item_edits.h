#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "core/services.h"

// Changes the user makes to single items, or to a selection of them. An id that matches no item
// changes nothing and is not an error.
namespace quill::editing {

// Removes the row only; its icon file stays, and a scanned item returns with the next rescan.
Status delete_app(CoreServices& context, const std::string& app_id);
// Stores the name as given (an empty one too) and keeps it through rescans.
Status rename_app(CoreServices& context, const std::string& app_id, const std::string& new_name);
// Stores the tags unchanged, in order.
Status set_tags(CoreServices& context, const std::string& app_id, const std::vector<std::string>& tags);
Status set_excluded(CoreServices& context, const std::string& app_id, bool excluded);
Status set_all_excluded(CoreServices& context, const std::vector<std::string>& app_ids, bool excluded);

} // namespace quill::editing
