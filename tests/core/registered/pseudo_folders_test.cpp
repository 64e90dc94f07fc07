/*
 * Tests registered::ensure_folder, which makes the catalogue folder row for a pseudo folder. The
 * cases cover a row and an item for every id whatever order the folders are created in, the naming
 * of a pair that shares a display name, existing rows left untouched, and database errors returned
 * as their text.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/catalogue/catalogue_fixture.h"
#include "core/registered/pseudo_folders.h"

namespace quill::testing {
namespace {

using namespace catalogue;
using registered::PseudoFolder;

using PseudoFolders = CatalogueTest;

// One item per folder, with an id and exe_path derived from the folder id so that they differ
// between folders.
AppRecord item_in(const PseudoFolder& folder)
{
    AppRecord record;
    record.id = "item-of-" + std::string(folder.id);
    record.name = record.id;
    record.exe_path = "/path/for/" + std::string(folder.id);
    record.folder_id = std::string(folder.id);
    return record;
}

TEST(PseudoFolderRows, EveryIdGetsItsRowAndItsItemsInEitherOrderOfCreation)
{
    // An older catalogue may hold either folder of a pair already, so both orders must work.
    std::vector<PseudoFolder> settings_first(registered::kPseudoFolders.begin(), registered::kPseudoFolders.end());
    // Reverses the order, so that the second folder of each pair is created first.
    std::vector<PseudoFolder> settings_last(settings_first.rbegin(), settings_first.rend());
    for (const auto& order : { settings_first, settings_last }) {
        TempDir dir;
        auto db = ok(open_catalogue(dir / "launcher.db"));
        for (const PseudoFolder& folder : order)
            ASSERT_TRUE(registered::ensure_folder(db, folder, 4'000));

        std::set<std::string> paths;
        for (const PseudoFolder& folder : registered::kPseudoFolders) {
            auto row = ok(find_folder(db, folder.id));
            ASSERT_TRUE(row) << folder.id;
            EXPECT_TRUE(row->path.starts_with(folder.display_name)) << row->path;
            EXPECT_EQ(row->added_at, 4'000);
            EXPECT_EQ(row->last_scanned, 4'000);
            paths.insert(row->path);
            // Each new row must accept an item that names it as its folder.
            EXPECT_EQ(insert_item(db, item_in(folder)), 1) << folder.id;
            EXPECT_EQ(ok(count_items_with_path(db, item_in(folder).exe_path)), 1) << folder.id;
        }
        // Seven distinct paths show that no two ids share a row path.
        EXPECT_EQ(paths.size(), 7u);
        // Pseudo folders do not appear among the scanned folders.
        EXPECT_EQ(ok(list_scanned_folders(db)).size(), 0u);
    }
}

TEST_F(PseudoFolders, TheFirstOfAPairKeepsTheBareDisplayNameTheSecondAddsItsId)
{
    ASSERT_TRUE(registered::ensure_folder(db_, registered::kRegisteredFolders, 10));
    ASSERT_TRUE(registered::ensure_folder(db_, registered::kSettingsFolders, 20));

    EXPECT_EQ(find_folder(db_, "folder-registered")->value().path, "(Registered Folders)");
    EXPECT_EQ(find_folder(db_, "settings-folder-registered")->value().path,
        "(Registered Folders) [settings-folder-registered]");
}

TEST_F(PseudoFolders, AnExistingRowIsLeftAsItIs)
{
    ASSERT_TRUE(insert_folder(db_, Folder { "drop-registered", "(Dropped Apps)", 100, 100 }));
    ASSERT_TRUE(registered::ensure_folder(db_, registered::kDroppedApps, 9'000));
    // The timestamps of 100 remain, although ensure_folder was called with 9000.
    EXPECT_EQ(find_folder(db_, "drop-registered")->value(), (Folder { "drop-registered", "(Dropped Apps)", 100, 100 }));
}

TEST_F(PseudoFolders, DatabaseErrorsAreReturnedAsTheirText)
{
    // The trigger aborts every folder insert, and SQLite's RAISE message comes back as the error.
    execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON folders BEGIN SELECT RAISE(ABORT, 'folders are frozen'); END");
    EXPECT_EQ(registered::ensure_folder(db_, registered::kRegisteredCommands, 1).error(), "folders are frozen");
    // With the tables dropped the error text differs, so only the failure itself is checked.
    execute("DROP TABLE apps; DROP TABLE folders");
    EXPECT_FALSE(registered::ensure_folder(db_, registered::kRegisteredCommands, 1).has_value());
}

} // namespace
} // namespace quill::testing
