/*
 * Answers each Platform request from the public scripted fields and records requests that would
 * reach the system into calls_. mutex_ guards calls_, shortcut_handler_ and the random counter.
 * Several scripted fields are read without that lock, so they are set before the fake is used. A
 * combination's handler is kept until it is replaced or unregistered, and
 * press_registered_shortcut stands in for a key press by running it.
 */
#include "platform/fake/fake_platform.h"

#include <cctype>

#include "core/text/unicode_case.h"

namespace quill {

// The copy is taken under the lock, so a test can inspect it while other threads keep recording.
FakePlatform::Calls FakePlatform::calls()
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void FakePlatform::press_registered_shortcut()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        // The handler is copied out and run after the lock is released, so a handler that calls
        // back into the fake, for example to register again, does not block on the non-recursive
        // mutex_.
        handler = shortcut_handler_;
    }
    if (handler)
        handler();
}

std::optional<std::filesystem::path> FakePlatform::executable_path()
{
    return executable;
}

std::optional<std::string> FakePlatform::environment_variable(const std::string& name)
{
    // A linear search in insertion order, so the first pair with that name wins when a name
    // appears twice.
    for (const auto& [key, value] : environment) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FakePlatform::legacy_data_dir()
{
    return legacy_dir;
}

Status FakePlatform::random_bytes(std::span<std::byte> out)
{
    std::lock_guard lock(mutex_);
    // Each byte takes the counter and then advances it. The uint8_t counter wraps from 255 to 0,
    // so a 16-byte draw starting at 0 yields 0 through 15 and the next draw starts at 16.
    for (auto& byte : out)
        byte = static_cast<std::byte>(next_random_byte++);
    return {};
}

std::int64_t FakePlatform::unix_seconds_now()
{
    return clock_seconds;
}

Status FakePlatform::open_with_default_handler(const std::filesystem::path& file)
{
    std::lock_guard lock(mutex_);
    calls_.opened.push_back(file);
    if (open_failure)
        return fail(*open_failure);
    return {};
}

Status FakePlatform::open_folder(const std::filesystem::path& folder)
{
    std::lock_guard lock(mutex_);
    calls_.folders_opened.push_back(folder);
    if (open_failure)
        return fail(*open_failure);
    return {};
}

Status FakePlatform::open_folder_with(const std::string& program, const std::filesystem::path& folder)
{
    std::lock_guard lock(mutex_);
    calls_.folders_opened_with.emplace_back(program, folder);
    if (program == "missing")
        return fail("No such file or directory");
    return {};
}

Status FakePlatform::run_elevated(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    std::lock_guard lock(mutex_);
    calls_.elevated.push_back(program);
    calls_.elevated_arguments.push_back(arguments);
    if (elevation_failure)
        return fail(*elevation_failure);
    return {};
}

std::optional<std::vector<ProcessEntry>> FakePlatform::running_processes()
{
    std::lock_guard lock(mutex_);
    // Counted even when processes is unset, so a test sees that a failing list was still asked
    // for.
    ++calls_.process_lists;
    return processes;
}

void FakePlatform::bring_to_front(std::uint32_t pid)
{
    std::lock_guard lock(mutex_);
    calls_.brought_to_front.push_back(pid);
}

bool FakePlatform::tells_running_copies_by_item()
{
    return running_items.has_value();
}

bool FakePlatform::bring_running_copy_forward(const std::filesystem::path& item)
{
    std::lock_guard lock(mutex_);
    calls_.running_copies_asked.push_back(item);
    // The request is recorded first, and the answer is false whenever running_items is unset,
    // whatever item is asked.
    return running_items && running_items->contains(item);
}

std::filesystem::path FakePlatform::temp_dir()
{
    return temporary_dir;
}

ScriptKind FakePlatform::command_script_kind()
{
    return script_kind;
}

DesktopKind FakePlatform::desktop_kind()
{
    // Batch scripts decide Windows before wayland_session is looked at, so wayland_session matters
    // only for other script kinds.
    if (script_kind == ScriptKind::Batch)
        return DesktopKind::Windows;
    return wayland_session ? DesktopKind::Wayland : DesktopKind::X11;
}

Status FakePlatform::run_command_script(const std::filesystem::path& script, bool elevated)
{
    std::lock_guard lock(mutex_);
    calls_.scripts_run.emplace_back(script, elevated);
    if (script_failure)
        return fail(*script_failure);
    return {};
}

Status FakePlatform::set_autostart(bool enabled)
{
    std::lock_guard lock(mutex_);
    calls_.autostart.push_back(enabled);
    if (autostart_failure)
        return fail(*autostart_failure);
    return {};
}

FileRole FakePlatform::classify_file(const std::filesystem::path& file)
{
    // The extension is compared after ASCII lower-casing, so "APP.EXE" and "Link.LNK" match too.
    auto extension = file.extension().string();
    for (auto& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".lnk" || extension == ".desktop")
        return FileRole::Shortcut;
    if (extension == ".exe" || native_programs.contains(file))
        return FileRole::Program;
    return FileRole::Other;
}

std::optional<ShortcutTarget> FakePlatform::resolve_shortcut(const std::filesystem::path& shortcut)
{
    auto found = shortcuts.find(shortcut);
    if (found == shortcuts.end())
        return std::nullopt;
    // Works on a copy, so the scripted entry in shortcuts stays as it was for later calls.
    auto target = found->second;
    // As on Windows, a plain shell link's item opens the program it leads to, and the program alone
    // tells two such links apart; a link that gives its program arguments keeps what it was given
    // and opens itself. A desktop entry keeps what it was given, as on Linux, where the entry itself
    // is opened.
    if (lower_case(shortcut.extension().string()) == ".lnk"
        && (target.identity.empty() || target.identity == target.program)) {
        // For example, a link whose program is C:/a.exe and whose identity is empty comes back
        // opening C:/a.exe with an empty identity.
        target.opens = target.program;
        target.identity.clear();
    }
    return target;
}

std::vector<std::filesystem::path> FakePlatform::folders_scanned_for(const std::filesystem::path& folder)
{
    return { folder };
}

StartMenuPaths FakePlatform::start_menu_paths()
{
    return start_menu;
}

std::optional<RgbaImage> FakePlatform::program_icon(const std::filesystem::path& program)
{
    auto found = icons.find(program);
    if (found == icons.end())
        return std::nullopt;
    return found->second;
}

std::optional<RgbaImage> FakePlatform::file_icon(const std::filesystem::path& file)
{
    return program_icon(file);
}

Result<std::vector<std::uint8_t>> FakePlatform::encode_png(const RgbaImage& image)
{
    // A 2x1 image gives the header "fake-png 2x1\n" followed by its pixel bytes.
    auto header = "fake-png " + std::to_string(image.width) + "x" + std::to_string(image.height) + "\n";
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), image.pixels.begin(), image.pixels.end());
    return bytes;
}

ShortcutStatus FakePlatform::register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press)
{
    std::lock_guard lock(mutex_);
    // The combination is recorded before the failure check, so refused attempts also appear in
    // shortcuts_registered. On a failure the previous handler stays in place.
    calls_.shortcuts_registered.push_back(key_combination_text(combination));
    if (shortcut_failure)
        return refuse_shortcut(*shortcut_failure, shortcut_taken);
    shortcut_handler_ = std::move(on_press);
    return {};
}

void FakePlatform::unregister_global_shortcuts()
{
    std::lock_guard lock(mutex_);
    ++calls_.shortcuts_unregistered;
    // Clearing the handler makes any later press_registered_shortcut do nothing.
    shortcut_handler_ = nullptr;
}

} // namespace quill
