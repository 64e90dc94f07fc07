/*
 * Tests the folder statements against the fixture's catalogue, which already holds one scanned
 * folder with added_at 1000. Listing leaves out pseudo-folders and sorts by the time each folder
 * was added. Deleting a folder takes its items with it. Inserting a duplicate id or path stores
 * nothing and reports zero rows, and a value of the wrong kind makes a read fail.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace quill::testing {
namespace {

using namespace catalogue;

using CatalogueFolders = CatalogueTest;

TEST_F(CatalogueFolders, FolderListShowsScannedFoldersNewestFirstWithoutPseudoFolders)
{
    // The pseudo-folders get the newest added_at of 5000, yet must still be left out of the list.
    for (const char* pseudo : { "settings-registered", "settings-folder-registered", "settings-file-registered",
             "drop-registered", "folder-registered", "file-registered", "command-registered" }) {
        ASSERT_TRUE(insert_folder(db_, Folder { pseudo, std::string("(") + pseudo + ")", 5'000, 5'000 }));
    }
    const Folder newer { "0b9e7d2c-1a3f-4e5d-8c7b-6a5f4e3d2c1b", "/home/me/Games", 3'000, 3'100 };
    const Folder older { "c4d3b2a1-9f8e-4d7c-a6b5-4c3d2e1f0a9b", "/home/me/Tools", 2'000, std::nullopt };
    // The older folder is inserted first, so the expected order comes from added_at descending
    // (3000, 2000, 1000), not from the insertion order.
    ASSERT_TRUE(insert_folder(db_, older));
    ASSERT_TRUE(insert_folder(db_, newer));

    auto folders = list_scanned_folders(db_);
    ASSERT_TRUE(folders) << folders.error();
    EXPECT_EQ(
        *folders, (std::vector<Folder> { newer, older, Folder { kFolderId, "/opt/tools", 1'000, std::nullopt } }));
}

TEST_F(CatalogueFolders, DeletingAFolderDeletesAllItsItemsExcludedOnesIncluded)
{
    ASSERT_TRUE(insert_folder(db_, Folder { "other", "/other", 2'000, std::nullopt }));
    AppRecord excluded = item("excluded", "/opt/tools/excluded");
    excluded.is_excluded = true;
    AppRecord elsewhere = item("elsewhere", "/other/tool");
    elsewhere.folder_id = "other";
    store(item("included", "/opt/tools/included"));
    store(excluded);
    store(elsewhere);

    auto deleted = delete_folder(db_, kFolderId);
    ASSERT_TRUE(deleted) << deleted.error();
    // The count is the folder rows deleted, not the items removed with them.
    EXPECT_EQ(*deleted, 1);
    // Only the other folder's item remains, so the excluded item was deleted as well.
    EXPECT_EQ(text("SELECT group_concat(id) FROM apps"), "elsewhere");
    EXPECT_EQ(ok(find_folder(db_, kFolderId)), std::optional<Folder>());
}

TEST_F(CatalogueFolders, StoredFolderIsKeptAgainstDuplicatesAndRecordsItsScan)
{
    const Folder original { kFolderId, "/opt/tools", 1'000, std::nullopt };
    // One duplicate reuses the id and the other reuses the path, and each is ignored with zero
    // rows.
    for (const Folder& duplicate : { Folder { kFolderId, "/elsewhere", 9'000, 9'000 },
             Folder { "another-id", "/opt/tools", 9'000, std::nullopt } }) {
        auto inserted = insert_folder(db_, duplicate);
        ASSERT_TRUE(inserted) << inserted.error();
        EXPECT_EQ(*inserted, 0);
    }
    EXPECT_EQ(ok(find_folder(db_, kFolderId)), std::optional<Folder>(original));
    EXPECT_EQ(ok(find_folder(db_, "another-id")), std::optional<Folder>());

    ASSERT_TRUE(mark_folder_scanned(db_, kFolderId, 1'234));
    auto scanned = find_folder(db_, kFolderId);
    ASSERT_TRUE(scanned && *scanned);
    EXPECT_EQ((*scanned)->last_scanned, 1'234);
    // Marking the scan changes only last_scanned and leaves added_at as it was.
    EXPECT_EQ((*scanned)->added_at, 1'000);
}

TEST_F(CatalogueFolders, FolderRowWithAValueOfTheWrongKindFailsTheLookup)
{
    // Stores text where an integer belongs, as a hand edit could.
    execute(std::string("UPDATE folders SET added_at = 'long ago' WHERE id = '") + kFolderId + "'");
    auto folder = find_folder(db_, kFolderId);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), "column added_at holds text where an integer belongs");
    // The same bad row makes the whole folder list fail too.
    EXPECT_FALSE(list_scanned_folders(db_));
}

} // namespace
} // namespace quill::testing
