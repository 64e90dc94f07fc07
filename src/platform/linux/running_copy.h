#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace quill::linux_desktop {

// What tells that an item is running already. Any field may be empty; an item with none is never
// found running.
struct RunningItemSigns {
    // The desktop entry the item opens: a process it started carries the entry's path in
    // GIO_LAUNCHED_DESKTOP_FILE (set by GIO and by our own terminal start).
    std::optional<std::filesystem::path> entry;
    // A window whose WM_CLASS names this (either part, in any letter case) belongs to the entry:
    // its StartupWMClass, else its desktop-file id without ".desktop".
    std::string window_class;
    // A program the item is: processes running that file (links resolved).
    std::optional<std::filesystem::path> program;
    // A script the item is: processes whose arguments name it (its interpreter runs it).
    std::optional<std::filesystem::path> script;
};

// Brings forward the first window of a running copy; answers whether there was one.
bool raise_running_copy(const RunningItemSigns& signs);

} // namespace quill::linux_desktop
