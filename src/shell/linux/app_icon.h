#pragma once

#include <filesystem>
#include <optional>

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace quill::linux_shell {

// The application icon as pixels, for the tray (see paint_app_icon).
GdkPixbuf* draw_app_icon(int size);

// Writes the icon where the tray host can read it by name ("quillmere" in the returned folder);
// nothing when no private folder can be made.
std::optional<std::filesystem::path> write_icon_theme_folder(GdkPixbuf* icon);

} // namespace quill::linux_shell
