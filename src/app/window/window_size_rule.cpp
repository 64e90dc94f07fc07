#include "app/window/window_size_rule.h"

namespace quill {

WindowSize grid_window_size(std::uint32_t cols, std::uint32_t total_rows, std::uint32_t section_count)
{
    return WindowSize { cols * 66U + 32U, total_rows * 70U + section_count * 24U + 108U };
}

WindowSize window_size_for(const settings::Settings& settings)
{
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
