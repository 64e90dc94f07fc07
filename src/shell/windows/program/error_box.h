#pragma once

#include <string_view>

namespace quill::windows_desktop {

// A message box for a start that cannot go on: the program has no window or console of its own
// to say why in. `text` is what the user reads (Japanese).
void show_error_box(std::string_view text);

} // namespace quill::windows_desktop
