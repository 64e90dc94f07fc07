#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/result.h"
#include "core/trigger/key_combination.h"

namespace quill {

// Everything the back end asks of the operating system. One backend per OS implements it; tests
// use the fake backend. Declarations grow as the parts that need them arrive.
struct Platform {
    virtual ~Platform() = default;

    // Full path of the running program file, or nothing when the system cannot say.
    virtual std::optional<std::filesystem::path> executable_path() = 0;

    virtual std::optional<std::string> environment_variable(const std::string& name) = 0;

    // Per-user folder an older release kept its catalogue in (roaming application data joined
    // with the application identifier), or nothing when it cannot be determined.
    virtual std::optional<std::filesystem::path> legacy_data_dir() = 0;

    // Fills `out` from the system's cryptographic random source.
    virtual Status random_bytes(std::span<std::byte> out) = 0;

    // Wall clock in whole seconds since the Unix epoch (UTC).
    virtual std::int64_t unix_seconds_now() = 0;

    // Opens a file with the program the desktop associates with it, never through a shell.
    virtual Status open_with_default_handler(const std::filesystem::path& file) = 0;

    // Starts (or stops starting) this program at user logon.
    virtual Status set_autostart(bool enabled) = 0;

    // Global key combination facility; `on_press` runs on whatever thread the facility calls it from.
    virtual Status register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press) = 0;
    virtual void unregister_global_shortcuts() = 0;
};

} // namespace quill
