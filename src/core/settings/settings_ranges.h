#pragma once

#include <cstdint>

#include "core/settings/settings.h"

namespace quill::settings {

// What the settings page's sliders offer. The file accepts any unsigned 32-bit number, but a grid
// of a million columns or a search for no results at all is nothing the launcher can show.
struct U32Range {
    std::uint32_t least;
    std::uint32_t most;
};
inline constexpr U32Range kMaxResultsRange { 4, 20 };
inline constexpr U32Range kPinnedColumnsRange { 5, 15 };
inline constexpr U32Range kPinnedRowsRange { 1, 5 };
// The home grid's sections: recent, frequent and pinned.
inline constexpr std::uint32_t kMostSections = 3;

// The record as the launcher uses it: max_results, pinned_columns and pinned_rows brought within
// the ranges above, a grid size of 0 read as its default, as the page reads it. The file keeps what
// it holds until the user saves the settings.
Settings within_page_ranges(Settings settings);

} // namespace quill::settings
