#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/rgba_image.h"

namespace quill::linux_desktop {

// The "large" icon size of the desktop (what GTK calls the dialog size): every themed icon is
// rendered at exactly this many pixels square, and icon image files larger than it are scaled down
// to fit it.
inline constexpr int kLargeIconSize = 48;

// The icon theme in use: the desktop's "icon-theme" setting where the GNOME interface settings are
// installed, otherwise "Adwaita"; icons missing from it come from "hicolor". Loaded once per process
// and safe to call from any thread; no display is needed.
std::optional<RgbaImage> theme_icon_named(const std::string& name);

// The icon the file manager shows for a file or folder, from its content type (a folder's is the
// folder icon); nothing when the path does not exist or the theme has no such icon.
std::optional<RgbaImage> content_type_icon(const std::filesystem::path& path);

// The content type a file's name alone suggests, without opening it.
std::string content_type_from_name(const std::filesystem::path& path);

} // namespace quill::linux_desktop
