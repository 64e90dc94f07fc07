#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ports/platform.h"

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
    // Whether that failure says another program holds the combination.
    bool shortcut_taken = false;
    // What each shortcut leads to: ".lnk" files behave as Windows links (the item opens the
    // program), ".desktop" files as Linux entries (the item opens what `opens` says).
    std::map<std::filesystem::path, ShortcutTarget> shortcuts;
    std::set<std::filesystem::path> native_programs; // programs without ".exe", as on Linux
    std::map<std::filesystem::path, RgbaImage> icons; // program and file icons by path
    StartMenuPaths start_menu;
    std::optional<std::vector<ProcessEntry>> processes = std::vector<ProcessEntry> {}; // nothing: the list fails
    // Set: running copies are told by the item (as on Linux), and these items have a window to
    // bring forward. Unset: by the program's file name, from `processes`.
    std::optional<std::set<std::filesystem::path>> running_items;
    std::optional<std::string> elevation_failure;
    std::optional<std::string> script_failure;
    std::filesystem::path temporary_dir = std::filesystem::temp_directory_path();
    ScriptKind script_kind = ScriptKind::Batch;
    bool wayland_session = false; // counts where scripts are shell files, as on Linux

    // What was asked of the system, in order.
    struct Calls {
        std::vector<std::filesystem::path> opened;
        std::vector<std::filesystem::path> folders_opened;
        std::vector<std::pair<std::string, std::filesystem::path>> folders_opened_with;
        std::vector<std::filesystem::path> elevated;
        std::vector<std::vector<std::string>> elevated_arguments;
        std::vector<std::uint32_t> brought_to_front;
        std::vector<std::filesystem::path> running_copies_asked;
        std::vector<std::pair<std::filesystem::path, bool>> scripts_run; // the script, and whether elevated
        int process_lists = 0;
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
    Status open_folder(const std::filesystem::path& folder) override;
    // Fails for programs named "missing", as a program absent from the search path does.
    Status open_folder_with(const std::string& program, const std::filesystem::path& folder) override;
    Status run_elevated(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
    std::optional<std::vector<ProcessEntry>> running_processes() override;
    void bring_to_front(std::uint32_t pid) override;
    bool tells_running_copies_by_item() override;
    bool bring_running_copy_forward(const std::filesystem::path& item) override;
    std::filesystem::path temp_dir() override;
    ScriptKind command_script_kind() override;
    // Windows where scripts are batch files, as on the desktop it stands in for; else X11 or Wayland.
    DesktopKind desktop_kind() override;
    Status run_command_script(const std::filesystem::path& script, bool elevated) override;
    Status set_autostart(bool enabled) override;
    // Files ending in ".lnk" are shortcuts and ".exe" programs, as on the desktop it stands in for;
    // so are `native_programs`.
    FileRole classify_file(const std::filesystem::path& file) override;
    std::optional<ShortcutTarget> resolve_shortcut(const std::filesystem::path& shortcut) override;
    StartMenuPaths start_menu_paths() override;
    std::vector<std::filesystem::path> folders_scanned_for(const std::filesystem::path& folder) override;
    std::optional<RgbaImage> program_icon(const std::filesystem::path& program) override;
    std::optional<RgbaImage> file_icon(const std::filesystem::path& file) override;
    // Not a real PNG: a short header and the raw pixels, enough to tell images apart in tests.
    Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) override;
    ShortcutStatus register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press) override;
    void unregister_global_shortcuts() override;

private:
    std::mutex mutex_;
    Calls calls_;
    std::function<void()> shortcut_handler_;
};

} // namespace quill
