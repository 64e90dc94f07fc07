#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/result.h"

namespace quill::linux_shell {

// The tray's entries: "show", "settings" and "quit", in this order with a separator before "quit".
using TrayHandler = std::function<void(const std::string& id)>;

// A StatusNotifier icon with its menu (left and right clicks open the same menu). `icon_folder` holds
// "quillmere.png". The handler runs on the GTK thread.
Status create_tray_icon(const std::filesystem::path& icon_folder, TrayHandler handler);

} // namespace quill::linux_shell
