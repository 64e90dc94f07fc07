/*
 * Opens catalogue files through open_catalogue and checks, by reading raw SQL back through a small
 * helper, three things: the schema it creates on a new file, the migration it runs on an older
 * file, and the SQLite error texts it passes on when a file cannot be used. Each test works in its
 * own TempDir. The migration test closes its setup connection in an inner scope before the
 * catalogue is opened on the same file.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/catalogue/item_queries.h"
#include "core/catalogue/open_catalogue.h"
#include "core/catalogue/sqlite_handle.h"
#include "support/temp_dir.h"

namespace quill::testing {
namespace {

using catalogue::Database;

// Runs one query and returns the first column of its first row as text. Every failure becomes a
// marker string, so a broken query shows up as a readable mismatch in EXPECT_EQ instead of
// aborting the test.
std::string single_text(Database& db, const std::string& sql)
{
    auto statement = db.prepare(sql);
    if (!statement)
        return "prepare failed: " + statement.error();
    auto has_row = statement->step();
    // Both a step error and a query that returns no rows end here.
    if (!has_row || !*has_row)
        return "<no row>";
    // The outer value_or covers a column that could not be read; the inner one covers a SQL NULL.
    return statement->read_optional_text(0).value_or("<unreadable>").value_or("<null>");
}

// Everything that defines the file's shape and contents, for before/after comparisons.
std::string schema_and_rows(Database& db)
{
    // Both halves are sorted, by name or by id, so two calls on an unchanged file give the same
    // text byte for byte.
    return single_text(db,
               "SELECT group_concat(type || ' ' || name || ': ' || ifnull(sql, ''), char(10)) FROM "
               "(SELECT * FROM sqlite_master ORDER BY name)")
        + "\n"
        + single_text(db,
            "SELECT group_concat(id || ',' || name || ',' || ifnull(item_type, 'NULL'), ';') FROM "
            "(SELECT * FROM apps ORDER BY id)");
}

TEST(CatalogueOpen, NewDataDirectoryGetsAllTablesAndIndicesInWalMode)
{
    TempDir dir;
    auto db = catalogue::open_catalogue(dir / "launcher.db");
    ASSERT_TRUE(db) << db.error();

    // Automatic indices that SQLite makes for PRIMARY KEY and UNIQUE columns are filtered out, so
    // only the indices the catalogue creates itself are listed.
    EXPECT_EQ(single_text(*db,
                  "SELECT group_concat(type || ' ' || name, ', ') FROM (SELECT type, name FROM sqlite_master "
                  "WHERE name NOT LIKE 'sqlite_autoindex%' ORDER BY type, name)"),
        "index idx_apps_exe_path, index idx_apps_folder_id, index idx_apps_item_type, index idx_apps_last_launched, "
        "index idx_apps_launch_count, table apps, table folders, table settings");
    // Each column reads as name, type, not-null flag, default or '-', and primary-key position.
    // For example, "tags TEXT 0 '[]' 0" is a nullable text column whose default is an empty JSON
    // list.
    EXPECT_EQ(single_text(*db,
                  "SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-') "
                  "|| ' ' || pk, ', ') FROM pragma_table_info('apps')"),
        "id TEXT 0 - 1, name TEXT 1 - 0, exe_path TEXT 1 - 0, folder_id TEXT 1 - 0, icon_cache_path TEXT 0 - 0, "
        "tags TEXT 0 '[]' 0, launch_count INTEGER 0 0 0, last_launched INTEGER 0 - 0, is_excluded INTEGER 0 0 0, "
        "is_renamed INTEGER 0 0 0, created_at INTEGER 1 - 0, item_type TEXT 0 'app' 0");
    EXPECT_EQ(single_text(*db, "PRAGMA journal_mode"), "wal");
    // Foreign keys are a per-connection setting, so this shows that open_catalogue switches them
    // on for the connection it returns.
    EXPECT_EQ(single_text(*db, "SELECT CAST(foreign_keys AS TEXT) FROM pragma_foreign_keys"), "1");
    EXPECT_EQ(single_text(*db, "SELECT CAST(COUNT(*) AS TEXT) FROM apps"), "0");
}

TEST(CatalogueOpen, CatalogueFromBeforeItemTypeIsMigratedOnceAndOldRowsReadAsApps)
{
    TempDir dir;
    {
        // Opens with the plain Database so the file gets the older layout below and none of the
        // catalogue's own setup.
        auto old = Database::open_or_create(dir / "launcher.db");
        ASSERT_TRUE(old) << old.error();
        // The older layout has no item_type column and only the launch_count index, and neither
        // inserted row sets item_type.
        auto created = old->execute_batch(R"sql(
            CREATE TABLE folders (id TEXT PRIMARY KEY, path TEXT NOT NULL UNIQUE, added_at INTEGER NOT NULL,
                last_scanned INTEGER);
            CREATE TABLE apps (id TEXT PRIMARY KEY, name TEXT NOT NULL, exe_path TEXT NOT NULL UNIQUE,
                folder_id TEXT NOT NULL REFERENCES folders(id) ON DELETE CASCADE, icon_cache_path TEXT,
                tags TEXT DEFAULT '[]', launch_count INTEGER DEFAULT 0, last_launched INTEGER,
                is_excluded INTEGER DEFAULT 0, is_renamed INTEGER DEFAULT 0, created_at INTEGER NOT NULL);
            CREATE INDEX idx_apps_launch_count ON apps(launch_count DESC);
            CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);
            INSERT INTO folders VALUES ('f', '/old/folder', 10, 20);
            INSERT INTO apps (id, name, exe_path, folder_id, launch_count, created_at)
                VALUES ('a', 'Editor', '/old/folder/editor', 'f', 3, 30), ('b', 'Viewer', '/old/folder/viewer', 'f', 1, 40);
        )sql");
        ASSERT_TRUE(created) << created.error();
    }

    std::string after_first_start;
    {
        auto db = catalogue::open_catalogue(dir / "launcher.db");
        ASSERT_TRUE(db) << db.error();
        EXPECT_EQ(
            single_text(*db, "SELECT CAST(COUNT(*) AS TEXT) FROM pragma_table_info('apps') WHERE name = 'item_type'"),
            "1");
        EXPECT_EQ(
            single_text(*db, "SELECT name FROM sqlite_master WHERE name = 'idx_apps_item_type'"), "idx_apps_item_type");

        auto items = catalogue::list_launchable_items(*db);
        ASSERT_TRUE(items) << items.error();
        ASSERT_EQ(items->size(), 2u);
        EXPECT_EQ((*items)[0].name, "Editor");
        // Rows from before the column existed must read as "app", which matches the column default
        // listed in the new-file test.
        EXPECT_EQ((*items)[0].item_type, "app");
        EXPECT_EQ((*items)[1].item_type, "app");
        after_first_start = schema_and_rows(*db);
    }

    // A second start must find nothing left to migrate: the schema and rows must equal what the
    // first start left.
    auto again = catalogue::open_catalogue(dir / "launcher.db");
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(schema_and_rows(*again), after_first_start);
}

TEST(CatalogueOpen, TextFileNamedLauncherDbIsRefusedAndLeftAlone)
{
    TempDir dir;
    const std::string notes = "These are my notes, not a catalogue.\n";
    write_file(dir / "launcher.db", notes);

    auto db = catalogue::open_catalogue(dir / "launcher.db");
    ASSERT_FALSE(db);
    // The error is SQLite's own message, passed through unchanged.
    EXPECT_EQ(db.error(), "file is not a database");
    // The file keeps its bytes, so opening must not overwrite or reinitialise something that is
    // not a database.
    EXPECT_EQ(read_file(dir / "launcher.db"), notes);
}

TEST(CatalogueOpen, UnreachableLocationFailsWithTheDatabaseText)
{
    TempDir dir;
    // The parent folder does not exist, so SQLite cannot create the file.
    auto db = catalogue::open_catalogue(dir / "missing-directory" / "launcher.db");
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error(), "unable to open database file");
}

} // namespace
} // namespace quill::testing
