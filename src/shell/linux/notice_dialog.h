#pragma once

#include <string_view>

namespace quill::linux_shell {

// Shows `text` in a dialog of its own with one button that closes it; returns at once (the dialog
// lives on the GTK main loop). For news the user must see before any window of ours is shown.
void show_notice_dialog(std::string_view text);

} // namespace quill::linux_shell
