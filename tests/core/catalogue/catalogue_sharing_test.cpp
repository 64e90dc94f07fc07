// The catalogue file as other processes and other programs meet it: the CLI, the test bridge and
// the program may use one file at once, and the file in the data folder may not be ours at all.
#include <chrono>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/catalogue/open_catalogue.h"
#include "core/catalogue/sqlite_handle.h"
#include "core/catalogue/write_transaction.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quill::testing {
namespace {

namespace fs = std::filesystem;
using catalogue::Database;
using namespace std::chrono_literals;

// Opens through open_catalogue, with its checks and migration. A failure is recorded as a test
// failure and leaves a default-constructed Database in place, so the test carries on.
Database open_or_fail(const fs::path& file)
{
    auto db = catalogue::open_catalogue(file);
    EXPECT_TRUE(db) << db.error();
    return db ? std::move(*db) : Database {};
}

std::int64_t count_rows(Database& db, const std::string& table)
{
    auto query = db.prepare("SELECT COUNT(*) FROM " + table);
    if (!query || !query->step().value_or(false))
        return -1;
    return query->read_integer(0).value_or(-1);
}

// Holds the write lock of `file` from another connection for `held`, then commits one folder row.
std::future<Status> hold_write_lock(const fs::path& file, std::chrono::milliseconds held, std::promise<void>& locked)
{
    // Every return path fulfils locked exactly once, so a caller waiting on it can never block
    // forever. The promise is captured by reference and must outlive the future. Opening with
    // open_or_create skips the catalogue checks, and the folder row stays uncommitted until the
    // sleep ends.
    return std::async(std::launch::async, [file, held, &locked]() -> Status {
        auto other = Database::open_or_create(file);
        if (!other) {
            locked.set_value();
            return fail(other.error());
        }
        auto transaction = catalogue::WriteTransaction::begin(*other);
        if (!transaction) {
            locked.set_value();
            return fail(transaction.error());
        }
        if (auto inserted = other->execute_batch("INSERT INTO folders VALUES ('held', '/held', 1, NULL);"); !inserted) {
            locked.set_value();
            return inserted;
        }
        locked.set_value();
        std::this_thread::sleep_for(held);
        return transaction->commit();
    });
}

// The main connection writes while the other still holds the write lock for 400 ms. It must wait
// and succeed rather than fail as busy.
TEST(CatalogueSharing, WritesWaitForAnotherProcesssWriteInsteadOfFailing)
{
    TempDir dir;
    auto file = dir / "launcher.db";
    auto db = open_or_fail(file);
    std::promise<void> locked;
    auto holder = hold_write_lock(file, 400ms, locked);
    locked.get_future().wait();

    auto inserted = db.execute_batch("INSERT INTO folders VALUES ('mine', '/mine', 2, NULL);");
    EXPECT_TRUE(inserted) << inserted.error();
    auto held = holder.get();
    EXPECT_TRUE(held) << held.error();
    // Both the held row and this connection's row are present, so neither write was lost.
    EXPECT_EQ(count_rows(db, "folders"), 2);
}

TEST(CatalogueSharing, OpeningACurrentCatalogueDuringAnotherWriteNeedsNoLock)
{
    TempDir dir;
    auto file = dir / "launcher.db";
    {
        // Creates a current catalogue and closes it, so the next open needs no migration.
        auto created = open_or_fail(file);
    }
    std::promise<void> locked;
    auto holder = hold_write_lock(file, 2000ms, locked);
    locked.get_future().wait();

    auto started = std::chrono::steady_clock::now();
    auto db = open_or_fail(file);
    // The writer holds the lock for 2000 ms, so an open under 1500 ms shows it took no write lock.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms); // did not wait for the writer
    // Only committed data is visible, and the held row is still uncommitted here.
    EXPECT_EQ(count_rows(db, "folders"), 0); // the other write is not committed yet
    EXPECT_TRUE(holder.get());
}

TEST(CatalogueSharing, OpeningAnOldCatalogueWaitsForAnotherWriterBeforeMigrating)
{
    TempDir dir;
    auto file = dir / "launcher.db";
    {
        auto old = Database::open_or_create(file);
        ASSERT_TRUE(old);
        // The old catalogue has only the folders table, in write-ahead logging mode.
        ASSERT_TRUE(old->execute_batch("PRAGMA journal_mode=WAL; CREATE TABLE folders (id TEXT PRIMARY KEY, path TEXT "
                                       "NOT NULL UNIQUE, added_at INTEGER NOT NULL, last_scanned INTEGER);"));
    }
    std::promise<void> locked;
    auto holder = hold_write_lock(file, 400ms, locked);
    locked.get_future().wait();

    // Opening must wait for the 400 ms writer to commit before migrating. The held row counted
    // below shows the migration ran after that commit.
    auto db = open_or_fail(file);
    EXPECT_TRUE(holder.get());
    EXPECT_EQ(count_rows(db, "folders"), 1);
    // The migration created the apps table, and it is empty.
    EXPECT_EQ(count_rows(db, "apps"), 0);
}

TEST(CatalogueSharing, AnotherProgramsDatabaseIsRefusedAndLeftByteForByte)
{
    // Each schema has a table the catalogue does not use, or a view, next to or instead of ours.
    for (const std::string& schema : {
             std::string("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes VALUES (1, 'x');"),
             std::string("CREATE TABLE folders (id TEXT); CREATE VIEW recent AS SELECT * FROM folders;"),
             std::string("CREATE TABLE apps (id TEXT); CREATE TABLE invoices (n INTEGER);"),
         }) {
        TempDir dir;
        auto file = dir / "launcher.db";
        {
            auto foreign = Database::open_or_create(file);
            ASSERT_TRUE(foreign);
            ASSERT_TRUE(foreign->execute_batch(schema));
        }
        // The bytes are read before the open so the file can be compared afterwards.
        const std::string before = read_file(file);

        auto db = catalogue::open_catalogue(file);
        ASSERT_FALSE(db) << schema;
        // Only the start and end of the message are fixed, because the middle names what the file
        // was found to hold.
        EXPECT_TRUE(db.error().starts_with("launcher.db is not this program's catalogue (it holds `")) << db.error();
        EXPECT_TRUE(db.error().ends_with("`); it was left as it is")) << db.error();
        EXPECT_EQ(read_file(file), before) << schema;
        // No write-ahead log file may appear, so not even the journal mode was switched on.
        EXPECT_FALSE(fs::exists(dir / "launcher.db-wal"));
    }
}

// Databases whose tables carry our names are still someone else's when the columns, or the tables
// every version creates first, differ: nothing is added, not even the switch to write-ahead logging.
TEST(CatalogueSharing, ADatabaseWithOurTableNamesButOtherColumnsIsLeftByteForByte)
{
    const std::string folders = "CREATE TABLE folders (id TEXT PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
                                "added_at INTEGER NOT NULL, last_scanned INTEGER);";
    // Each case pairs a schema with the name the error message gives for what was found: a missing
    // folders table, or the columns of the clashing table, or a view in a table's place.
    for (const auto& [schema, named] : std::initializer_list<std::pair<std::string, std::string>> {
             { "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL); "
               "INSERT INTO settings VALUES ('theme', 'dark');",
                 "settings without folders" },
             { "CREATE TABLE apps (id INTEGER PRIMARY KEY, payload BLOB); INSERT INTO apps VALUES (1, x'00');",
                 "apps(id, payload)" },
             { folders + "CREATE TABLE apps (id TEXT, name TEXT);", "apps(id, name)" },
             { "CREATE TABLE folders (id TEXT, path TEXT, added_at TEXT, last_scanned INTEGER);",
                 "folders(id, path, added_at, last_scanned)" },
             { folders + "CREATE VIEW apps AS SELECT * FROM folders;", "apps" },
         }) {
        TempDir dir;
        auto file = dir / "launcher.db";
        {
            auto foreign = Database::open_or_create(file);
            ASSERT_TRUE(foreign);
            ASSERT_TRUE(foreign->execute_batch(schema)) << schema;
        }
        const std::string before = read_file(file);

        auto db = catalogue::open_catalogue(file);
        ASSERT_FALSE(db) << schema;
        // Here the whole message is fixed, with the found shape quoted in backticks.
        EXPECT_EQ(
            db.error(), "launcher.db is not this program's catalogue (it holds `" + named + "`); it was left as it is");
        EXPECT_EQ(read_file(file), before) << schema;
        EXPECT_FALSE(fs::exists(dir / "launcher.db-wal")) << schema;
    }
}

// The first versions created their tables one statement at a time: a first start stopped half-way
// left the leading tables only, which a later start completes.
TEST(CatalogueSharing, ACatalogueLeftHalfCreatedByAnEarlierVersionIsCompleted)
{
    const std::string folders = "CREATE TABLE folders (id TEXT PRIMARY KEY, path TEXT NOT NULL UNIQUE, "
                                "added_at INTEGER NOT NULL, last_scanned INTEGER);";
    // This older apps table has 11 columns.
    const std::string old_apps = "CREATE TABLE apps (id TEXT PRIMARY KEY, name TEXT NOT NULL, exe_path TEXT NOT NULL "
                                 "UNIQUE, folder_id TEXT NOT NULL REFERENCES folders(id) ON DELETE CASCADE, "
                                 "icon_cache_path TEXT, tags TEXT DEFAULT '[]', launch_count INTEGER DEFAULT 0, "
                                 "last_launched INTEGER, is_excluded INTEGER DEFAULT 0, is_renamed INTEGER DEFAULT 0, "
                                 "created_at INTEGER NOT NULL);";
    // The three cases stop after the first table, after both tables, and after the index.
    for (const auto& schema : { folders, folders + old_apps,
             folders + old_apps + "CREATE INDEX idx_apps_launch_count ON apps(launch_count DESC);" }) {
        TempDir dir;
        {
            auto old = Database::open_or_create(dir / "launcher.db");
            ASSERT_TRUE(old);
            ASSERT_TRUE(old->execute_batch(schema)) << schema;
        }
        auto db = open_or_fail(dir / "launcher.db");
        EXPECT_EQ(count_rows(db, "apps"), 0) << schema;
        EXPECT_EQ(count_rows(db, "settings"), 0) << schema;
        // Counting 12 columns shows the open added one to the older apps table.
        EXPECT_EQ(count_rows(db, "pragma_table_info('apps')"), 12) << schema;
    }
}

TEST(CatalogueSharing, AnEmptyFileBecomesACatalogue)
{
    TempDir dir;
    // A zero-byte file is treated as a new catalogue, not as a foreign one.
    write_file(dir / "launcher.db", "");
    auto db = open_or_fail(dir / "launcher.db");
    EXPECT_EQ(count_rows(db, "apps"), 0);
}

TEST(CatalogueSharing, SomethingThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    TempDir dir;
    auto file = dir / "launcher.db";
    // A directory in the file's place is refused by name, not opened.
    fs::create_directory(file);
    auto db = catalogue::open_catalogue(file);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error(), "launcher.db is not a regular file");
#ifndef _WIN32
    fs::remove(file);
    // Opening a FIFO could block until a writer appears, so refusing it without waiting shows no
    // open was attempted.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    db = catalogue::open_catalogue(file);
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error(), "launcher.db is not a regular file");
    // The FIFO is left where it was.
    EXPECT_TRUE(fs::is_fifo(file));
#endif
}

} // namespace
} // namespace quill::testing
