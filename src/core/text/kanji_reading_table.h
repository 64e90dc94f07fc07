#pragma once

#include <span>

namespace quill {

// The words written in kanji and the single kanji, with their readings, that the build generated
// (generate_kanji_reading_table.py describes the layout). Read through kanji_readings.
std::span<const unsigned char> kanji_reading_table();

} // namespace quill
