// The settings file on disk: load, save, and the two readers that never write.

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "core/fs/atomic_write.h"
#include "core/fs/read_whole_file.h"
#include "core/settings/damaged_copy.h"
#include "core/settings/settings.h"
#include "core/settings/settings_ranges.h"
#include "core/text/utf8.h"

namespace quill::settings {

namespace {

namespace fs = std::filesystem;

enum class FileState { missing, not_a_file, unreadable, text };

struct FileText {
    FileState state = FileState::missing;
    std::string text; // UTF-8, set when state is `text`
};

// The file as UTF-8 text; `unreadable` covers files that exist but cannot be read, and bytes that
// are not UTF-8. Anything but a regular file (a folder, a FIFO, a device) is never opened: reading a
// FIFO would wait for a writer that never comes.
FileText read_text_file_once(const fs::path& path)
{
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return { FileState::missing, {} };
    if (error)
        return { FileState::unreadable, {} };
    if (!fs::is_regular_file(status))
        return { FileState::not_a_file, {} };
    auto bytes = read_whole_file(path);
    if (!bytes || !is_valid_utf8(*bytes))
        return { FileState::unreadable, {} };
    return { FileState::text, std::move(*bytes) };
}

// On Windows a reader that comes while a save renames its new file over this one is refused for
// a moment, and the file would count as unreadable, so the load would answer the defaults. The
// read is tried again for a short while there; elsewhere the rename never stands in the way.
FileText read_text_file(const fs::path& path)
{
    FileText file = read_text_file_once(path);
#ifdef _WIN32
    using namespace std::chrono_literals;
    for (int attempt = 0; file.state == FileState::unreadable && attempt < 100; ++attempt) {
        std::this_thread::sleep_for(2ms);
        file = read_text_file_once(path);
    }
#endif
    return file;
}

// Follows symbolic links (relative ones against the link's folder), so that saving replaces the file
// a link names rather than the link.
fs::path resolve_links(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error)))
            return path;
        fs::path target = fs::read_symlink(path, error);
        if (error)
            return path;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

// The file is replaced by renaming a new one over it, which a read-only file would not stop; a
// read-only file must refuse the save as it would if it were rewritten in place.
Status check_writable(const fs::path& file)
{
    errno = 0;
    std::fstream probe(file, std::ios::in | std::ios::out | std::ios::binary); // opens without truncating
    if (!probe)
        return fail(std::generic_category().message(errno != 0 ? errno : EACCES));
    return {};
}

std::string not_a_file_text(std::string_view action, const fs::path& path)
{
    return "Failed to " + std::string(action) + " settings: " + path.filename().string() + " is not a regular file";
}

} // namespace

Result<Settings> load_settings(const fs::path& path)
{
    FileText file = read_text_file(path);
    switch (file.state) {
    case FileState::missing: {
        Settings defaults;
        (void)save_settings(path, defaults); // the defaults are the answer even when they cannot be saved
        return defaults;
    }
    case FileState::not_a_file:
        return fail(not_a_file_text("read", path));
    case FileState::unreadable:
        return Settings {}; // left as it is: the user may still recover what is in it
    case FileState::text:
        break;
    }
    auto settings = parse_settings_text(file.text);
    if (!settings)
        return fail("Failed to parse settings: " + settings.error());
    return within_page_ranges(std::move(*settings));
}

Result<KeptCopy> save_settings(const fs::path& path, const Settings& settings)
{
    auto bytes = encode_settings(settings);
    if (!bytes)
        return fail("Failed to serialize settings: " + bytes.error());
    fs::path target = resolve_links(path);
    std::error_code error;
    fs::file_status existing = fs::status(target, error);
    if (existing.type() != fs::file_type::not_found && !error && !fs::is_regular_file(existing))
        return fail(not_a_file_text("write", path));
    KeptCopy kept;
    if (fs::is_regular_file(existing)) {
        if (auto writable = check_writable(target); !writable)
            return fail("Failed to write settings: " + writable.error());
        // Load answers the defaults for a file it cannot read; saving them must not be the end of
        // what the user had in it.
        auto copy = keep_copy_if_unreadable(target);
        if (!copy)
            return fail("Failed to write settings: " + copy.error());
        kept = std::move(*copy);
    }
    // The new file takes the old one's mode as it is created.
    if (auto written = write_file_atomically(target, *bytes); !written)
        return fail("Failed to write settings: " + written.error());
    return kept;
}

Settings read_settings_or_defaults(const fs::path& path)
{
    FileText file = read_text_file(path);
    if (file.state != FileState::text)
        return {};
    auto settings = parse_settings_text(file.text);
    return settings ? within_page_ranges(std::move(*settings)) : Settings {};
}

StartupFlags read_startup_flags(const fs::path& path)
{
    StartupFlags flags;
    FileText file = read_text_file(path);
    if (file.state != FileState::text)
        return flags;
    auto parsed = parse_strict_json(file.text);
    if (!parsed || !parsed->value.is_object())
        return flags;
    const Json& object = parsed->value;
    if (auto it = object.find("debug_log"); it != object.end() && it->is_boolean())
        flags.debug_log = it->get<bool>();
    if (auto it = object.find("hotkey"); it != object.end() && it->is_string())
        flags.hotkey = it->get<std::string>();
    if (auto it = object.find("autostart"); it != object.end() && it->is_boolean())
        flags.autostart = it->get<bool>();
    return flags;
}

} // namespace quill::settings
