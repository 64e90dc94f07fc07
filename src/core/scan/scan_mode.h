#pragma once

#include <optional>
#include <string_view>

namespace quill::scan {

enum class ScanMode {
    // Store only programs the catalogue does not hold yet; existing items keep their ids and counts.
    AddNew,
    // Replace the folder's items with a fresh set, keeping (and not re-adding) what the user excluded.
    AddAllExceptExcluded,
};

// The mode the page names: "add_new" or "add_all_except_excluded", exactly.
std::optional<ScanMode> scan_mode_from_text(std::string_view text);

} // namespace quill::scan
