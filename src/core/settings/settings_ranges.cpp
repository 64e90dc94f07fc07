/*
 * Clamps max_results, pinned_columns and pinned_rows into the page's ranges, first reading a grid
 * size of 0 as its default.
 */
#include "core/settings/settings_ranges.h"

#include <algorithm>

namespace quill::settings {

namespace {

std::uint32_t within(std::uint32_t value, U32Range range)
{
    return std::clamp(value, range.least, range.most);
}

} // namespace

// For example, max_results 50 becomes 20, and pinned_columns 0 takes the default before being
// clamped to 5..15.
Settings within_page_ranges(Settings settings)
{
    const Settings defaults;
    settings.max_results = within(settings.max_results, kMaxResultsRange);
    settings.pinned_columns
        = within(settings.pinned_columns == 0 ? defaults.pinned_columns : settings.pinned_columns, kPinnedColumnsRange);
    settings.pinned_rows
        = within(settings.pinned_rows == 0 ? defaults.pinned_rows : settings.pinned_rows, kPinnedRowsRange);
    return settings;
}

} // namespace quill::settings
