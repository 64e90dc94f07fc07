#pragma once

#include <cstdint>

#include "core/app_state.h"
#include "core/settings/settings.h"

namespace quill {

// The launcher's size follows its home grid: tiles of 66 × 70, section headings of 24, and a frame
// for the search field and margins. Counts beyond what the settings page offers (15 columns, 7 rows,
// 3 sections) count as that most, so no size can outgrow a screen or wrap around.
WindowSize grid_window_size(std::uint32_t cols, std::uint32_t total_rows, std::uint32_t section_count);

// The size for the settings' visible sections, pinned columns and pinned rows, within the page's ranges.
WindowSize window_size_for(const settings::Settings& settings);

} // namespace quill
