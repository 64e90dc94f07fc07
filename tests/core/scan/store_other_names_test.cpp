/*
 * Checks how the other names of catalogue items are carried across a scan of one folder. `store`
 * puts items into the catalogue under a folder, and `candidate` builds scan results with a given
 * list of other names at the same "/folder/id" path. The test first compares the map that
 * `other_names_after_scan` computes with an expected map. It then writes a truncated file and
 * checks what `store_other_names` leaves in it. The folders are inserted before the items that
 * refer to them.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "core/catalogue/statements.h"
#include "core/scan/store_other_names.h"

namespace quill::testing {
namespace {

using other_names::OtherNames;

// The name equals the id, and the program path is "/folder/id", the same path `candidate` builds,
// so a candidate with the same folder and id carries this item's path.
void store(catalogue::Database& db, const std::string& id, const std::string& folder, bool excluded = false)
{
    AppRecord record;
    record.id = id;
    record.name = id;
    record.exe_path = "/" + folder + "/" + id;
    record.folder_id = folder;
    record.is_excluded = excluded;
    auto inserted = catalogue::insert_item(db, record);
    ASSERT_TRUE(inserted) << inserted.error();
}

// The fields by position are the name, the path and the file (both "/folder/id"), an empty twin
// key, and then the other names.
scan::Candidate candidate(const std::string& folder, const std::string& id, std::vector<std::string> other_names)
{
    return { id, "/" + folder + "/" + id, "/" + folder + "/" + id, "", std::move(other_names) };
}

TEST(StoreOtherNames, TheScannedFolderTakesWhatItsCandidatesCarryOthersKeepTheirsAndGoneItemsLoseTheirs)
{
    AppFixture app;
    auto db = app.state->db.lock();
    for (const char* folder : { "folder-a", "folder-b" })
        ASSERT_TRUE(catalogue::insert_folder(*db, Folder { folder, std::string("/") + folder, 1, std::nullopt }));
    store(*db, "found", "folder-a");
    store(*db, "found-without-names", "folder-a");
    store(*db, "excluded", "folder-a", true);
    store(*db, "not-found", "folder-a");
    store(*db, "elsewhere", "folder-b");
    store(*db, "elsewhere-unnamed", "folder-b");
    const OtherNames before {
        { "found", { "old name" } },
        { "found-without-names", { "old name" } },
        { "excluded", { "old name" } },
        { "not-found", { "kept" } },
        { "elsewhere", { "kept" } },
        { "removed-from-the-catalogue", { "dropped" } },
    };
    const std::vector<scan::Candidate> found {
        candidate("folder-a", "found", { "Calculator", "calc" }),
        candidate("folder-a", "found-without-names", {}),
        candidate("folder-a", "excluded", { "still found" }),
        // A candidate of another folder's path names nothing of that folder.
        candidate("folder-b", "elsewhere", { "not this scan's" }),
        candidate("folder-a", "never-stored", { "no item" }),
    };
    // "found" takes the new names. "found-without-names" drops out because its candidate carries
    // none. "excluded" still takes its names. "not-found" and "elsewhere" keep the old ones.
    // "removed-from-the-catalogue" and "never-stored" give nothing.
    const OtherNames expected {
        { "found", { "Calculator", "calc" } },
        { "excluded", { "still found" } },
        { "not-found", { "kept" } },
        { "elsewhere", { "kept" } },
    };
    auto after = scan::other_names_after_scan(*db, before, "folder-a", found);
    ASSERT_TRUE(after) << after.error();
    EXPECT_EQ(*after, expected);

    // Through the file: a damaged one is read as none and written whole again.
    const auto file = other_names::other_names_file(app.state->data_dir());
    // The last record stops partway through. After the store, the complete "elsewhere" line's
    // names remain, while "not-found", which is absent from the file, has none.
    write_file(file, "{\"version\":1}\n{\"id\":\"elsewhere\",\"names\":[\"kept\"]}\n{\"id\":\"found\",\"na");
    ASSERT_TRUE(scan::store_other_names(*db, file, "folder-a", found));
    EXPECT_EQ(other_names::read_other_names(file),
        (OtherNames {
            { "found", { "Calculator", "calc" } }, { "excluded", { "still found" } }, { "elsewhere", { "kept" } } }));
}

} // namespace
} // namespace quill::testing
