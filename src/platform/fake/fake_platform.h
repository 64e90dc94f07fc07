#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace quill {

// In-memory platform for tests: scripted answers, and a record of every request that would have
// reached the operating system.
class FakePlatform final : public Platform {
public:
    // Scripted answers; set before use.
    std::optional<std::filesystem::path> executable;
    std::optional<std::filesystem::path> legacy_dir;
    std::vector<std::pair<std::string, std::string>> environment;
    std::int64_t clock_seconds = 1'700'000'000;
    std::uint8_t next_random_byte = 0; // random bytes are a counter, so UUIDs are predictable
    std::optional<std::string> open_failure;
    std::optional<std::string> autostart_failure;
    std::optional<std::string> shortcut_failure;

    // What was asked of the system, in order.
    struct Calls {
        std::vector<std::filesystem::path> opened;
        std::vector<bool> autostart;
        std::vector<std::string> shortcuts_registered;
        int shortcuts_unregistered = 0;
    };
    Calls calls();

    // Runs the handler of the registered combination as if it were pressed.
    void press_registered_shortcut();

    std::optional<std::filesystem::path> executable_path() override;
    std::optional<std::string> environment_variable(const std::string& name) override;
    std::optional<std::filesystem::path> legacy_data_dir() override;
    Status random_bytes(std::span<std::byte> out) override;
    std::int64_t unix_seconds_now() override;
    Status open_with_default_handler(const std::filesystem::path& file) override;
    Status set_autostart(bool enabled) override;
    Status register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press) override;
    void unregister_global_shortcuts() override;

private:
    std::mutex mutex_;
    Calls calls_;
    std::function<void()> shortcut_handler_;
};

} // namespace quill
