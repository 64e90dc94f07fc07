#include "core/catalogue/open_catalogue.h"

#include <chrono>
#include <string>
#include <thread>

#include "core/catalogue/catalogue_ownership.h"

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
        if (auto ours = check_is_ours(database, file); !ours)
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

// `out_of_space` tells whether a failure came from a full disk.
Result<Database> open_once(const std::filesystem::path& file, bool& out_of_space)
{
    out_of_space = false;
    auto database = Database::open_or_create(file);
    if (!database)
        return fail(database.error());
    auto failed = [&](std::string text) -> Result<Database> {
        out_of_space = database->failed_for_lack_of_space();
        return fail(std::move(text));
    };
    // Nothing is written, not even the switch to write-ahead logging, before the file is known to be
    // ours or empty: its tables and their columns.
    if (auto ours = check_is_ours(*database, file); !ours)
        return failed(ours.error());
    auto current = is_current_catalogue(*database);
    if (!current)
        return failed(current.error());
    if (auto status = database->execute_batch(kConnectionSetup); !status)
        return failed(status.error());
    // A current file needs no write lock at all, so starting beside busy writers does not wait.
    if (!*current) {
        if (auto status = create_schema(*database, file); !status)
            return failed(status.error());
    }
    return database;
}

// On a full disk SQLite cannot make the side files that reading a file in write-ahead mode needs, so
// even reads fail. The file itself still holds everything when its log is empty or gone (the last
// connection to close moves the log into the file): it is opened as it is, for reading only, so that
// the program keeps what it can show and launch and writes nothing.
Result<Database> open_for_reading_on_full_disk(const std::filesystem::path& file, const std::string& failure)
{
    const std::string disk_full = "the disk is full (" + failure + ")";
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return fail(disk_full);
    auto log = file;
    log += "-wal";
    auto log_size = std::filesystem::file_size(log, error);
    if (!error && log_size > 0)
        return fail(disk_full + "; the catalogue's log holds changes that cannot be read without free space");
    auto database = Database::open_read_only_snapshot(file);
    if (!database)
        return fail(disk_full + "; reading the file failed: " + database.error());
    if (auto ours = check_is_ours(*database, file); !ours)
        return fail(ours.error());
    auto current = is_current_catalogue(*database);
    if (!current)
        return fail(current.error());
    if (!*current)
        return fail(disk_full + "; the catalogue needs an update that cannot be written");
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
    bool out_of_space = false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        opened = open_once(file, out_of_space);
        if (opened || opened.error().find("database is locked") == std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100 * (attempt + 1)));
    }
    if (!opened && out_of_space)
        return open_for_reading_on_full_disk(file, opened.error());
    return opened;
}

} // namespace quill::catalogue
