/*
 * Adds user-chosen paths to the catalogue under fixed pseudo folders. register_files turns each
 * dropped path into a program through dropped_program. register_items checks each path for the
 * requested kind and, for files, the allowed extensions. Both take the catalogue lock once and
 * ensure their pseudo folder before the loop. They skip paths already catalogued and count only
 * rows that add_item actually inserted. allowed_file_extensions parses the extension setting that
 * register_items filters files by.
 */
#include "core/registered/registration.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/catalogue/statements.h"
#include "core/icons/icon_cache.h"
#include "core/listing/query_text.h"
#include "core/pe/pe_resources.h"
#include "core/registered/item_name.h"
#include "core/registered/pseudo_folders.h"
#include "core/scan/program_name.h"
#include "core/scan/program_shortcut.h"
#include "core/settings/settings.h"
#include "core/text/path_text.h"
#include "core/text/unicode_case.h"
#include "core/uuid.h"

namespace quill::registered {

namespace {

namespace fs = std::filesystem;

// The name an item is listed under and the path it opens; for a shortcut that path is what the
// shortcut opens, not the shortcut file.
struct NewItem {
    std::string name;
    std::string exe_path;
};

bool is_file(const fs::path& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool is_folder(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Example: "Setup.EXE" gives "exe". A file without an extension gives an empty string, which no
// entry of allowed_file_extensions can equal.
std::string lower_case_extension(const fs::path& file)
{
    auto extension = path_text(file.extension());
    if (!extension.empty())
        extension.erase(0, 1);
    return lower_case(extension);
}

// What a dropped file adds: a program under its own path, or a shortcut's program under what the
// shortcut opens; nothing for anything else.
std::optional<NewItem> dropped_program(Platform& platform, const std::string& path)
{
    const auto file = path_from_text(path);
    if (!is_file(file))
        return std::nullopt;
    // Only files are considered; folders and missing paths were turned away just above.
    switch (platform.classify_file(file)) {
    case FileRole::Shortcut: {
        auto target = scan::resolve_program_shortcut(platform, file);
        if (!target)
            return std::nullopt;
        return NewItem { target->display_name, target->opens };
    }
    case FileRole::Program:
        break;
    case FileRole::Other:
        // Windows programs are taken on any desktop, as a folder scan takes them.
        if (lower_case_extension(file) != "exe")
            return std::nullopt;
        break;
    }
    // A dot in a native program's name is part of it ("python3.11"); only ".exe" is an extension.
    auto name = pe::read_version_name(file);
    if (!name)
        name = path_text(scan::is_windows_program_name(file) ? file.stem() : file.filename());
    return NewItem { *name, path };
}

bool is_catalogued(catalogue::Database& database, const std::string& exe_path)
{
    auto count = catalogue::count_items_with_path(database, exe_path);
    return !count || *count > 0; // a failed check skips the path too
}

// Inserts the item under `folder`; true when a row was added.
bool add_item(CoreServices& context, catalogue::Database& database, const NewItem& item, const PseudoFolder& folder,
    const std::string& item_type, std::int64_t now)
{
    // A failed id leaves the path unadded and uncounted.
    auto id = new_uuid_v4(context.platform);
    if (!id)
        return false;
    AppRecord record;
    record.id = *id;
    record.name = item.name;
    record.exe_path = item.exe_path;
    record.folder_id = std::string(folder.id);
    const auto source = path_from_text(item.exe_path);
    record.icon_cache_path = item_type == "app"
        ? icons::cache_program_icon(context.platform, source, context.state.icons_dir, record.id)
        : icons::cache_file_icon(context.platform, source, context.state.icons_dir, record.id);
    record.created_at = now;
    record.item_type = item_type;
    auto inserted = catalogue::insert_item(database, record);
    // An insert that succeeds but changes no row counts as not added.
    return inserted && *inserted > 0;
}

bool has_allowed_extension(const fs::path& file, const std::vector<std::string>& allowed)
{
    // Folders pass an empty list, so they are never filtered by extension.
    if (allowed.empty())
        return true;
    return std::ranges::find(allowed, lower_case_extension(file)) != allowed.end();
}

} // namespace

std::vector<std::string> allowed_file_extensions(const std::string& setting)
{
    std::vector<std::string> allowed;
    std::string_view rest = setting;
    // Example: " TXT, ,md " yields ["txt", "md"]. Each piece between commas is trimmed, the blank
    // one is dropped, and the last piece, with no comma after it, ends the loop.
    while (true) {
        auto comma = rest.find(',');
        auto piece = listing::trim_white_space(rest.substr(0, comma));
        if (!piece.empty())
            allowed.push_back(lower_case(piece));
        if (comma == std::string_view::npos)
            break;
        // Skips past the comma, so the next search starts after it.
        rest.remove_prefix(comma + 1);
    }
    return allowed;
}

Result<std::uint32_t> register_files(CoreServices& context, const std::vector<std::string>& paths)
{
    const auto now = context.platform.unix_seconds_now();
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    // The folder row is ensured even when no path ends up added.
    if (auto ensured = ensure_folder(**catalogue, kDroppedApps, now); !ensured)
        return fail(ensured.error());

    std::uint32_t added = 0;
    for (const auto& path : paths) {
        auto item = dropped_program(context.platform, path);
        // The catalogued check uses the path the item opens, so a shortcut and the program it
        // leads to become one item.
        if (!item || is_catalogued(**catalogue, item->exe_path))
            continue;
        if (add_item(context, **catalogue, *item, kDroppedApps, "app", now))
            ++added;
    }
    return added;
}

Result<std::uint32_t> register_items(
    CoreServices& context, const std::vector<std::string>& paths, const std::string& item_type)
{
    const auto now = context.platform.unix_seconds_now();
    auto catalogue = context.state.db.lock_unpoisoned();
    if (!catalogue)
        return fail(catalogue.error());
    const bool folders = item_type == "folder";
    // An unknown type fails before any folder row is written.
    if (!folders && item_type != "file")
        return fail("Invalid item_type");
    const PseudoFolder& folder = folders ? kRegisteredFolders : kRegisteredFiles;
    if (auto ensured = ensure_folder(**catalogue, folder, now); !ensured)
        return fail(ensured.error());
    // The extension setting is read once per call, not once per path.
    const auto allowed = folders
        ? std::vector<std::string> {}
        : allowed_file_extensions(settings::read_settings_or_defaults(context.state.settings_path).file_extensions);

    std::uint32_t added = 0;
    for (const auto& path : paths) {
        const auto file = path_from_text(path);
        // A file needs to be both a regular file and of an allowed extension; a folder needs only
        // to be a directory.
        const bool fits = folders ? is_folder(file) : is_file(file) && has_allowed_extension(file, allowed);
        if (!fits || is_catalogued(**catalogue, path))
            continue;
        // The listed name is the path's last component, so "/srv/report.pdf" becomes "report.pdf".
        // Unlike register_files, the catalogued check above uses the path exactly as given.
        if (add_item(context, **catalogue, NewItem { file_name_or_path(path), path }, folder, item_type, now))
            ++added;
    }
    return added;
}

} // namespace quill::registered
