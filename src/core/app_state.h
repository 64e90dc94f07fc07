#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/catalogue/sqlite_handle.h"
#include "core/guarded.h"
#include "core/trigger/trigger_failure.h"

namespace quill {

// Opaque identity of a monitor as the platform reports it; 0 when unknown.
using MonitorHandle = std::uintptr_t;

struct WindowSize {
    std::uint32_t width = 680;
    std::uint32_t height = 460;
    bool operator==(const WindowSize&) const = default;
};

struct LastBlur {
    std::chrono::steady_clock::time_point when;
    MonitorHandle monitor = 0;
};

// The back end's one shared state, created once at start-up. Each mutable field has its own lock,
// held only for one short read or update; no code holds two of them at once.
struct AppState {
    AppState(std::filesystem::path icons_dir, std::filesystem::path settings_path, catalogue::Database catalogue,
        std::string trigger_text);

    const std::filesystem::path icons_dir;
    const std::filesystem::path settings_path;
    // The data folder: the one that holds the settings file.
    [[nodiscard]] std::filesystem::path data_dir() const { return settings_path.parent_path(); }

    Guarded<catalogue::Database> db;
    Guarded<std::unordered_map<std::string, std::string>> icon_data_cache;
    // The trigger text in force; empty when the last attempt to apply one failed, so that saving
    // any text (the same one included) applies it again.
    Guarded<std::optional<std::string>> hotkey;
    // The trigger text last asked for when it could not be put in force (at start or by a save),
    // for the settings page to say so; cleared once an asked-for trigger is in force.
    Guarded<std::optional<RefusedTrigger>> refused_trigger;
    Guarded<std::optional<LastBlur>> last_blur;
    // The monitor the last show asked for the launcher. A compositor may place it elsewhere (Wayland
    // ones do as they like); a toggle that finds it shown away from a monitor it already asked for
    // hides it rather than asking again, each time.
    Guarded<std::optional<MonitorHandle>> asked_monitor;
    Guarded<std::map<std::string, std::chrono::steady_clock::time_point>> recent_launches;
    Guarded<WindowSize> window_size;
    Guarded<bool> blur_hide { true };
};

} // namespace quill
