#pragma once

#include <cstdint>

#include "core/app_state.h"
#include "core/settings/settings.h"

namespace quill {

// The launcher's size follows its home grid: tiles of 66 × 70, section headings of 24, and a frame
// for the search field and margins. Unsigned 32-bit arithmetic, as the page computes it.
WindowSize grid_window_size(std::uint32_t cols, std::uint32_t total_rows, std::uint32_t section_count);

// The size for the settings' visible sections, pinned columns and pinned rows.
WindowSize window_size_for(const settings::Settings& settings);

} // namespace quill
