#include "app/window/window_size_rule.h"

#include <algorithm>

#include "core/settings/settings_ranges.h"

namespace quill {

namespace {

// The most rows a grid can have: every section but the pinned one takes a row, the pinned one its rows.
constexpr std::uint32_t kMostRows = settings::kMostSections - 1U + settings::kPinnedRowsRange.most;

} // namespace

WindowSize grid_window_size(std::uint32_t cols, std::uint32_t total_rows, std::uint32_t section_count)
{
    cols = std::min(cols, settings::kPinnedColumnsRange.most);
    total_rows = std::min(total_rows, kMostRows);
    section_count = std::min(section_count, settings::kMostSections);
    return WindowSize { cols * 66U + 32U, total_rows * 70U + section_count * 24U + 108U };
}

WindowSize window_size_for(const settings::Settings& file_settings)
{
    auto settings = settings::within_page_ranges(file_settings);
    std::uint32_t visible = 0;
    bool pinned = false;
    for (const auto& section : settings.sections) {
        if (!section.visible)
            continue;
        ++visible;
        pinned = pinned || section.id == "pinned";
    }
    auto rows = pinned ? visible - 1U + settings.pinned_rows : visible;
    return grid_window_size(settings.pinned_columns, rows, visible);
}

} // namespace quill
