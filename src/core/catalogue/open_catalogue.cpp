#include "core/catalogue/open_catalogue.h"

#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace quill::catalogue {

namespace {

// With write-ahead logging, NORMAL still never corrupts the file; it only lets the last commits of a
// power loss go. Waiting for the disk on every single-row commit made a scan of a thousand programs
// take seconds instead of a fraction of one.
const std::string kConnectionSetup = "PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;";

// item_type is declared here too, so a new file needs no migration; old files get it below.
const std::string kSchema = R"sql(
CREATE TABLE IF NOT EXISTS folders (
    id TEXT PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    added_at INTEGER NOT NULL,
    last_scanned INTEGER
);
CREATE TABLE IF NOT EXISTS apps (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    exe_path TEXT NOT NULL UNIQUE,
    folder_id TEXT NOT NULL REFERENCES folders(id) ON DELETE CASCADE,
    icon_cache_path TEXT,
    tags TEXT DEFAULT '[]',
    launch_count INTEGER DEFAULT 0,
    last_launched INTEGER,
    is_excluded INTEGER DEFAULT 0,
    is_renamed INTEGER DEFAULT 0,
    created_at INTEGER NOT NULL,
    item_type TEXT DEFAULT 'app'
);
CREATE INDEX IF NOT EXISTS idx_apps_launch_count ON apps(launch_count DESC);
CREATE INDEX IF NOT EXISTS idx_apps_last_launched ON apps(last_launched DESC);
CREATE INDEX IF NOT EXISTS idx_apps_folder_id ON apps(folder_id);
CREATE INDEX IF NOT EXISTS idx_apps_exe_path ON apps(exe_path);
CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
)sql";

const std::string kAddItemType = "ALTER TABLE apps ADD COLUMN item_type TEXT DEFAULT 'app';";
const std::string kItemTypeIndex = "CREATE INDEX IF NOT EXISTS idx_apps_item_type ON apps(item_type);";

// The names this program gives its tables and indices; a database holding anything else named by a
// user (tables, views, triggers, indices) belongs to someone else.
const std::set<std::string, std::less<>> kOwnNames = { "folders", "apps", "settings", "idx_apps_launch_count",
    "idx_apps_last_launched", "idx_apps_folder_id", "idx_apps_exe_path", "idx_apps_item_type" };

// The user-named objects in the file (SQLite's own, "sqlite_…", left out).
Result<std::set<std::string, std::less<>>> object_names(Database& database)
{
    auto query = database.prepare("SELECT name FROM sqlite_master WHERE substr(name, 1, 7) != 'sqlite_'");
    if (!query)
        return fail(query.error());
    std::set<std::string, std::less<>> names;
    for (;;) {
        auto has_row = query->step();
        if (!has_row)
            return fail(has_row.error());
        if (!*has_row)
            return names;
        auto name = query->read_text(0);
        if (!name)
            return fail(name.error());
        names.insert(std::move(*name));
    }
}

// An empty file, or one holding only what this program creates, may be set up and migrated; anything
// else is some other program's database and must be left exactly as it is.
Status check_is_ours(const std::filesystem::path& file, const std::set<std::string, std::less<>>& names)
{
    for (const auto& name : names) {
        if (!kOwnNames.contains(name))
            return fail(file.filename().string() + " is not this program's catalogue (it holds `" + name
                + "`); it was left as it is");
    }
    return {};
}

// Whether apps already has item_type. A count that cannot be read counts as "missing": the ALTER
// then either adds the column or reports why it cannot.
Result<bool> has_item_type_column(Database& database)
{
    auto query = database.prepare("SELECT COUNT(*) FROM pragma_table_info('apps') WHERE name='item_type'");
    if (!query)
        return fail(query.error());
    auto has_row = query->step();
    if (!has_row || !*has_row)
        return false;
    auto count = query->read_integer(0);
    return count && *count >= 1;
}

// Creates what is missing and migrates, as one transaction: a start killed half-way leaves either
// the file as it was or the whole schema, never a part that a later start would take for foreign.
Status create_schema(Database& database, const std::filesystem::path& file)
{
    if (auto status = database.execute_batch("BEGIN IMMEDIATE;"); !status)
        return status;
    auto steps = [&]() -> Status {
        // Checked again under the write lock: another process may have written in between.
        auto names = object_names(database);
        if (!names)
            return fail(names.error());
        if (auto ours = check_is_ours(file, *names); !ours)
            return ours;
        if (auto status = database.execute_batch(kSchema); !status)
            return status;
        auto has_item_type = has_item_type_column(database);
        if (!has_item_type)
            return fail(has_item_type.error());
        if (!*has_item_type) {
            if (auto status = database.execute_batch(kAddItemType); !status)
                return status;
        }
        if (auto status = database.execute_batch(kItemTypeIndex); !status)
            return status;
        return database.execute_batch("COMMIT;");
    };
    auto done = steps();
    if (!done)
        static_cast<void>(database.execute_batch("ROLLBACK;"));
    return done;
}

Result<Database> open_once(const std::filesystem::path& file)
{
    auto database = Database::open_or_create(file);
    if (!database)
        return fail(database.error());
    // Nothing is written, not even the switch to write-ahead logging, before the file is known to be
    // ours or empty.
    auto names = object_names(*database);
    if (!names)
        return fail(names.error());
    if (auto ours = check_is_ours(file, *names); !ours)
        return fail(ours.error());
    if (auto status = database->execute_batch(kConnectionSetup); !status)
        return fail(status.error());
    bool current = names->size() == kOwnNames.size() && has_item_type_column(*database).value_or(false);
    // A current file needs no write lock at all, so starting beside busy writers does not wait.
    if (!current) {
        if (auto status = create_schema(*database, file); !status)
            return fail(status.error());
    }
    return database;
}

} // namespace

Result<Database> open_catalogue(const std::filesystem::path& file)
{
    std::error_code error;
    auto status = std::filesystem::status(file, error);
    if (!error && status.type() != std::filesystem::file_type::not_found && !std::filesystem::is_regular_file(status))
        return fail(file.filename().string() + " is not a regular file");
    // Each statement already waits for other processes' locks; a few cases SQLite reports as busy at
    // once (a reader meeting another connection's recovery of the log) get a fresh try.
    Result<Database> opened = fail("database is locked");
    for (int attempt = 0; attempt < 5; ++attempt) {
        opened = open_once(file);
        if (opened || opened.error().find("database is locked") == std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * (attempt + 1)));
    }
    return opened;
}

} // namespace quill::catalogue
