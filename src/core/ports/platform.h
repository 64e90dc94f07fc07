#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/rgba_image.h"
#include "core/trigger/key_combination.h"

namespace quill {

// What a file found by a folder scan is to the desktop.
enum class FileRole { Other, Program, Shortcut };

// A shortcut that leads to a program. `opens` is what the catalogue item will open; `program` is
// the program it starts, which the running-instance check compares. `identity` is what tells two
// shortcuts apart in a scan: the program together with the arguments it is started with, since one
// program can stand behind several distinct entries (an office suite's writer and spreadsheet).
struct ShortcutTarget {
    std::string display_name;
    std::string program;
    std::string opens;
    std::string identity {}; // empty: the program alone
    // The whole command the shortcut runs, program first, where its format says more than the
    // program (a desktop entry's Exec, wrappers included); empty: the program alone.
    std::vector<std::string> command {};
    // Other names people may type for it, in no order: the untranslated name, the generic name and
    // keywords, the program's file name, what the program says it is.
    std::vector<std::string> other_names {};
};

// One running process as the system lists it.
struct ProcessEntry {
    std::uint32_t pid = 0;
    std::string executable_name; // file name of its program, without folders
};

// How this desktop runs a command item's script.
enum class ScriptKind {
    Batch, // a ".bat" file for the Windows command interpreter
    Shell, // a ".sh" file for the POSIX shell, in a terminal window
};

// The desktop the program runs on, as far as the page's texts and the trigger settings care: on
// Wayland the compositor keeps key presses to itself, so a key watched everywhere (the double tap)
// cannot be seen, and a combination needs the desktop's own shortcut service or a shortcut the user
// binds to the program's --toggle.
enum class DesktopKind { Windows, X11, Wayland };

// A combination the desktop would not register. `taken` when another program holds it, which the
// user can do something about by choosing another.
struct ShortcutRefusal {
    std::string text;
    bool taken = false;
};
using ShortcutStatus = std::expected<void, ShortcutRefusal>;

inline std::unexpected<ShortcutRefusal> refuse_shortcut(std::string text, bool taken = false)
{
    return std::unexpected(ShortcutRefusal { std::move(text), taken });
}

struct StartMenuPaths {
    std::optional<std::string> all_users;
    std::optional<std::string> current_user;
};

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

    // Where an installed program keeps this user's files when its own folder is not writable;
    // nothing where the program is always portable.
    virtual std::optional<std::filesystem::path> per_user_data_dir() { return std::nullopt; }

    // Fills `out` from the system's cryptographic random source.
    virtual Status random_bytes(std::span<std::byte> out) = 0;

    // Wall clock in whole seconds since the Unix epoch (UTC).
    virtual std::int64_t unix_seconds_now() = 0;

    // Opens a file with the program the desktop associates with it, never through a shell: a
    // program file runs, a shortcut starts what it leads to, anything else opens in its handler.
    // Returns at once; the started program is not watched.
    virtual Status open_with_default_handler(const std::filesystem::path& file) = 0;
    // Shows a folder in the desktop's file manager.
    virtual Status open_folder(const std::filesystem::path& folder) = 0;
    // Runs `program` (a bare name is looked up on the search path) with the folder as its one
    // argument. Names of programs that this desktop lacks but has an equivalent of are mapped to it.
    virtual Status open_folder_with(const std::string& program, const std::filesystem::path& folder) = 0;
    // Starts a program with administrator rights and these arguments (those a shortcut starts it
    // with), or a shortcut as itself; the error text is the whole message to show.
    virtual Status run_elevated(const std::filesystem::path& program, const std::vector<std::string>& arguments) = 0;

    // Every running process in the system's order; nothing when the list cannot be taken.
    virtual std::optional<std::vector<ProcessEntry>> running_processes() = 0;
    // Restores and raises the first visible top-level window of the process; nothing happens when
    // it has none. Never fails.
    virtual void bring_to_front(std::uint32_t pid) = 0;

    // Whether this desktop tells a running copy of an item by what identifies the item itself
    // (bring_running_copy_forward) rather than by its program's file name (running_processes):
    // where many items share one program (interpreters, shells, launchers), the name says nothing.
    virtual bool tells_running_copies_by_item() = 0;
    // Brings forward a window of a running copy of what the item at this path starts, when one
    // can be recognised; answers whether a window came forward. A copy without a window does not
    // count, so that the caller starts a new one rather than leave the user with nothing.
    virtual bool bring_running_copy_forward(const std::filesystem::path& item) = 0;

    // The user's folder for temporary files.
    virtual std::filesystem::path temp_dir() = 0;
    virtual ScriptKind command_script_kind() = 0;
    // Runs a command item's script file in a new console window (elevated when asked); returns
    // once it has started. The error text is the whole message for an elevated start and the
    // system's reason otherwise.
    virtual Status run_command_script(const std::filesystem::path& script, bool elevated) = 0;

    // Starts (or stops starting) this program at user logon.
    virtual Status set_autostart(bool enabled) = 0;

    // Program files and shortcuts, the way this desktop knows them.
    virtual FileRole classify_file(const std::filesystem::path& file) = 0;
    // The program a shortcut leads to, or nothing for shortcuts to anything else (documents,
    // folders, addresses) and broken ones. The caller judges the program's name.
    virtual std::optional<ShortcutTarget> resolve_shortcut(const std::filesystem::path& shortcut) = 0;

    // The folders that list the programs of all users and of the current user, when they exist.
    virtual StartMenuPaths start_menu_paths() = 0;
    // The folders a scan of `folder` walks, in this order: the folder itself, unless it is one of
    // the start-menu folders above on a desktop whose menu merges several folders into it.
    virtual std::vector<std::filesystem::path> folders_scanned_for(const std::filesystem::path& folder) = 0;

    // The large icon of a program file or shortcut, or of any file or folder as the file manager
    // shows it; nothing when there is none.
    virtual std::optional<RgbaImage> program_icon(const std::filesystem::path& program) = 0;
    virtual std::optional<RgbaImage> file_icon(const std::filesystem::path& file) = 0;
    virtual Result<std::vector<std::uint8_t>> encode_png(const RgbaImage& image) = 0;

    // Global key combination facility; `on_press` runs on whatever thread the facility calls it from.
    virtual ShortcutStatus register_global_shortcut(const KeyCombination& combination, std::function<void()> on_press)
        = 0;
    virtual void unregister_global_shortcuts() = 0;

    virtual DesktopKind desktop_kind() = 0;
};

} // namespace quill
