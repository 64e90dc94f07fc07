#pragma once

#include <filesystem>
#include <functional>
#include <map>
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
    std::map<std::filesystem::path, ShortcutTarget> shortcuts; // what each shortcut leads to
    std::map<std::filesystem::path, RgbaImage> icons; // program and file icons by path
    StartMenuPaths start_menu;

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
    // Files ending in ".lnk" are shortcuts and ".exe" programs, as on the desktop it stands in for.
    FileRole classify_file(const std::filesystem::path& file) override;
    std::optional<ShortcutTarget> resolve_shortcut(const std::filesystem::path& shortcut) override;
    StartMenuPaths start_menu_paths() override;
    std::optional<RgbaImage> program_icon(const std::filesystem::path& program) override;
    std::optional<RgbaImage> file_icon(const std::filesystem::path& file) override;
    // Not a real PNG: a short header and the raw pixels, enough to tell images apart in tests.
    Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) override;
    Status register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press) override;
    void unregister_global_shortcuts() override;

private:
    std::mutex mutex_;
    Calls calls_;
    std::function<void()> shortcut_handler_;
};

} // namespace quill
