/*
 * Declares LinuxPlatform, the Platform implementation for Linux desktops, whose overrides are
 * defined across several source files grouped by area. Its only state is logon_program_, fixed at
 * construction and read by set_autostart when it writes the autostart entry.
 */
#pragma once

#include <filesystem>

#include "core/ports/platform.h"

namespace quill {

// The Linux desktop backend. Its services are defined across this folder, one file per area.
class LinuxPlatform final : public Platform {
public:
    // logon_program may be empty; set_autostart(true) then fails instead of writing an entry.
    explicit LinuxPlatform(std::filesystem::path logon_program)
        : logon_program_(std::move(logon_program))
    {
    }

    std::optional<std::filesystem::path> executable_path() override;
    std::optional<std::string> environment_variable(const std::string& name) override;
    std::optional<std::filesystem::path> legacy_data_dir() override;
    std::optional<std::filesystem::path> per_user_data_dir() override;
    Status random_bytes(std::span<std::byte> out) override;
    std::int64_t unix_seconds_now() override;
    Status set_autostart(bool enabled) override;
    DesktopKind desktop_kind() override;

    // launching.cpp
    Status open_with_default_handler(const std::filesystem::path& file) override;
    // Hands the folder to the desktop's default application for it.
    Status open_folder(const std::filesystem::path& folder) override;
    // "explorer" opens the folder as open_folder does, "wt" and "cmd" start the user's terminal in
    // it, and any other name is started with the folder as its one argument.
    Status open_folder_with(const std::string& program, const std::filesystem::path& folder) override;
    // Checks that pkexec and the program exist before pkexec asks for a password.
    Status run_elevated(const std::filesystem::path& program, const std::vector<std::string>& arguments) override;
    // TMPDIR only when it is absolute, otherwise /tmp.
    std::filesystem::path temp_dir() override;
    ScriptKind command_script_kind() override;
    // Runs the script with /bin/sh in the user's terminal, through pkexec when elevated.
    Status run_command_script(const std::filesystem::path& script, bool elevated) override;

    // processes.cpp
    std::optional<std::vector<ProcessEntry>> running_processes() override;
    void bring_to_front(std::uint32_t pid) override;
    bool tells_running_copies_by_item() override;
    bool bring_running_copy_forward(const std::filesystem::path& item) override;

    // desktop_files.cpp
    FileRole classify_file(const std::filesystem::path& file) override;
    std::optional<ShortcutTarget> resolve_shortcut(const std::filesystem::path& shortcut) override;
    StartMenuPaths start_menu_paths() override;
    std::vector<std::filesystem::path> folders_scanned_for(const std::filesystem::path& folder) override;

    // desktop_icons.cpp
    std::optional<RgbaImage> program_icon(const std::filesystem::path& program) override;
    std::optional<RgbaImage> file_icon(const std::filesystem::path& file) override;
    Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) override;

    // Uses the portal in a Wayland session whose portal offers global shortcuts, otherwise an X
    // key grab.
    ShortcutStatus register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press) override;
    void unregister_global_shortcuts() override;

private:
    std::optional<RgbaImage> native_program_icon(const std::filesystem::path& program);

    // Written into the autostart entry; empty means the program's path is unknown.
    std::filesystem::path logon_program_;
};

} // namespace quill
