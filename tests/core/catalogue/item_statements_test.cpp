/*
 * Tests the item statements on the fixture's catalogue: round trips of whole records, duplicate
 * and invalid inserts, tags stored as JSON, and tolerant reading of item_type and tags. It also
 * covers strict type checks on the other columns, the order and filters of each listing,
 * single-item edits and lookups, and bulk exclusion. The bulk exclusion is tested both as
 * generated SQL text and against a file holding more ids than one statement takes.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace quill::testing {
namespace {

using namespace catalogue;

// A failed listing yields no ids, so comparing with an expected list also catches the failure.
std::vector<std::string> ids_of(const Result<std::vector<AppRecord>>& items)
{
    std::vector<std::string> ids;
    if (items) {
        for (const auto& item : *items)
            ids.push_back(item.id);
    }
    return ids;
}

using CatalogueItems = CatalogueTest;

TEST_F(CatalogueItems, StoredItemReadsBackAsItWasGiven)
{
    AppRecord full = item("full", "/opt/tools/editor");
    full.icon_cache_path = "/data/icons/full.png";
    full.tags = { "日本語", "say \"hi\"", "" };
    full.launch_count = 7;
    full.last_launched = 1'700'000'500;
    full.is_renamed = true;
    full.item_type = "command";
    AppRecord bare = item("bare", "/opt/tools/viewer");
    store(full);
    store(bare);

    // full comes first because its 7 launches rank above bare's default count.
    auto items = list_launchable_items(db_);
    ASSERT_TRUE(items) << items.error();
    EXPECT_EQ(*items, (std::vector<AppRecord> { full, bare }));
    // An item stored without tags holds the text [] in the column.
    EXPECT_EQ(text("SELECT tags FROM apps WHERE id = 'bare'"), "[]");
}

TEST_F(CatalogueItems, InsertOfCataloguedPathOrIdKeepsTheOldRowAndSucceeds)
{
    store(item("first", "/opt/tools/editor"));

    AppRecord same_path = item("second", "/opt/tools/editor");
    same_path.name = "Impostor";
    AppRecord same_id = item("first", "/opt/tools/other");
    for (const auto& duplicate : { same_path, same_id }) {
        auto inserted = insert_item(db_, duplicate);
        ASSERT_TRUE(inserted) << inserted.error();
        // A duplicate path or id is ignored with zero rows rather than reported as an error.
        EXPECT_EQ(*inserted, 0);
    }

    auto items = list_launchable_items(db_);
    ASSERT_TRUE(items) << items.error();
    ASSERT_EQ(items->size(), 1u);
    // The kept row equals the first record, so the Impostor name never overwrote it.
    EXPECT_EQ(items->front(), item("first", "/opt/tools/editor"));
}

TEST_F(CatalogueItems, InsertThatCannotBeStoredFailsAndStoresNothing)
{
    AppRecord orphan = item("orphan", "/elsewhere/tool");
    orphan.folder_id = "no-such-folder";
    AppRecord garbled = item("garbled", "/opt/tools/\xff\xfe");

    auto orphan_result = insert_item(db_, orphan);
    ASSERT_FALSE(orphan_result);
    // The folder reference is enforced, so an item of an unknown folder is refused.
    EXPECT_EQ(orphan_result.error(), "FOREIGN KEY constraint failed");
    auto garbled_result = insert_item(db_, garbled);
    ASSERT_FALSE(garbled_result);
    // The message names parameter ?3, the position to which the exe path is bound.
    EXPECT_EQ(garbled_result.error(), "text for parameter ?3 is not valid UTF-8");
    EXPECT_EQ(count("SELECT COUNT(*) FROM apps"), 0);
}

TEST_F(CatalogueItems, TagsAreStoredAsCompactJson)
{
    store(item("a", "/opt/tools/a"));
    struct Case {
        std::vector<std::string> tags;
        std::string stored;
    };
    // Tags are stored without spaces, escaping quotes, backslashes and tabs. Duplicates and
    // surrounding spaces are kept in order.
    const Case cases[] = {
        { { "work", "daily" }, R"(["work","daily"])" },
        { {}, "[]" },
        { { "日本", "quote\"back\\slash", "tab\t" }, R"(["日本","quote\"back\\slash","tab\t"])" },
        { { "b", "b", " spaced " }, R"(["b","b"," spaced "])" },
    };
    for (const auto& [tags, stored] : cases) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(set_item_tags(db_, "a", tags));
        EXPECT_EQ(text("SELECT tags FROM apps WHERE id = 'a'"), stored);
        auto items = list_launchable_items(db_);
        ASSERT_TRUE(items) << items.error();
        EXPECT_EQ(items->front().tags, tags);
    }

    // A tag that is not valid UTF-8 fails the update and leaves the previous tags in place.
    EXPECT_FALSE(set_item_tags(db_, "a", { "ok", "\xc3" }));
    EXPECT_EQ(text("SELECT tags FROM apps WHERE id = 'a'"), R"(["b","b"," spaced "])");
}

TEST_F(CatalogueItems, HandEditedTagsThatAreNotAListOfStringsReadAsNoTags)
{
    store(item("a", "/opt/tools/a"));
    // Each case stores one bad value: text that is not JSON, an object, a list holding a number, a
    // bare string, a truncated list, NULL, or a blob. Each must read as empty tags without failing
    // the listing.
    for (const char* stored :
        { "'not json'", "'{\"a\":1}'", "'[\"a\",1]'", "'\"a\"'", "'[\"a\"'", "NULL", "X'5B5D'" }) {
        SCOPED_TRACE(stored);
        execute(std::string("UPDATE apps SET tags = ") + stored + " WHERE id = 'a'");
        auto items = list_launchable_items(db_);
        ASSERT_TRUE(items) << items.error();
        ASSERT_EQ(items->size(), 1u);
        EXPECT_TRUE(items->front().tags.empty());
    }
}

TEST_F(CatalogueItems, MissingOrUnreadableItemTypeMeansApp)
{
    store(item("a", "/opt/tools/a"));
    // Unlike the columns checked further down, a NULL item_type is tolerated and read as app.
    execute("UPDATE apps SET item_type = NULL WHERE id = 'a'");

    auto items = list_launchable_items(db_);
    ASSERT_TRUE(items) << items.error();
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().item_type, "app");
    EXPECT_EQ(to_json(items->front())["item_type"], "app");

    // A blob in item_type is also read as app by the single-item lookup.
    execute("UPDATE apps SET item_type = X'00' WHERE id = 'a'");
    auto target = find_item_target(db_, "a");
    ASSERT_TRUE(target && *target) << (target ? "no row" : target.error());
    EXPECT_EQ((*target)->item_type, "app");
    EXPECT_EQ((*target)->exe_path, "/opt/tools/a");
}

TEST_F(CatalogueItems, ValueOfTheWrongKindFailsTheWholeListingWithoutHarmingTheConnection)
{
    struct Case {
        std::string assignment;
        std::string error;
    };
    // Each case puts a value of the wrong kind into one column, and the message names that column
    // and the kind found.
    const Case cases[] = {
        { "name = X'41'", "column name holds a blob where text belongs" },
        { "name = CAST(X'FF41' AS TEXT)", "column name holds text that is not valid UTF-8" },
        { "icon_cache_path = X'00'", "column icon_cache_path holds a blob where text belongs" },
        { "launch_count = 'many'", "column launch_count holds text where an integer belongs" },
        { "last_launched = 'yesterday'", "column last_launched holds text where an integer belongs" },
        { "is_renamed = 'yes'", "column is_renamed holds text where an integer belongs" },
        { "created_at = 1.5", "column created_at holds a real number where an integer belongs" },
        { "launch_count = NULL", "column launch_count holds NULL where an integer belongs" },
    };
    store(item("good", "/opt/tools/good"));
    for (const auto& [assignment, error] : cases) {
        SCOPED_TRACE(assignment);
        // bad is stored again on each pass because the pass before deleted it.
        store(item("bad", "/opt/tools/bad"));
        execute("UPDATE apps SET " + assignment + " WHERE id = 'bad'");

        auto items = list_launchable_items(db_);
        ASSERT_FALSE(items);
        EXPECT_EQ(items.error(), error);
        ASSERT_TRUE(delete_item(db_, "bad"));
        // After the failed listing, the same connection lists again normally.
        EXPECT_EQ(ids_of(list_launchable_items(db_)), std::vector<std::string> { "good" });
    }
}

TEST_F(CatalogueItems, LauncherListsVisibleAppsAndCommandsMostLaunchedFirst)
{
    auto launched = [this](std::string id, std::int64_t count, std::optional<std::int64_t> last,
                        std::string type = "app", bool excluded = false) {
        AppRecord record = item(id, "/opt/tools/" + id);
        record.launch_count = count;
        record.last_launched = last;
        record.item_type = std::move(type);
        record.is_excluded = excluded;
        store(record);
    };
    launched("five-old", 5, 100);
    launched("five-never", 5, std::nullopt);
    launched("five-new", 5, 200);
    launched("nine", 9, std::nullopt);
    launched("zero", 0, std::nullopt);
    launched("command", 1, 50, "command");
    // The excluded item and the file and folder types have the highest counts, so their absence
    // shows they are filtered out, not just ranked low.
    launched("excluded", 99, 300, "app", true);
    launched("file", 50, 300, "file");
    launched("folder", 50, 300, "folder");
    launched("untyped", 2, std::nullopt);
    execute("UPDATE apps SET item_type = NULL WHERE id = 'untyped'");

    // The order is launch count descending. Among equal counts, the latest launch comes first and
    // a never-launched item comes last. An item with a NULL type is listed as an app, and commands
    // are listed too.
    EXPECT_EQ(ids_of(list_launchable_items(db_)),
        (std::vector<std::string> { "nine", "five-new", "five-old", "five-never", "untyped", "command", "zero" }));
}

TEST_F(CatalogueItems, ListingsByTypeAndExclusionAreOrderedByName)
{
    auto add = [this](std::string id, std::string name, std::string type, bool excluded) {
        AppRecord record = item(id, "/opt/tools/" + id);
        record.name = std::move(name);
        record.item_type = std::move(type);
        record.is_excluded = excluded;
        store(record);
    };
    add("f1", "Zeta notes", "file", false);
    add("f2", "Alpha notes", "file", false);
    add("f3", "Hidden notes", "file", true);
    add("a1", "Old tool", "app", true);
    add("a2", "Legacy tool", "app", true);
    add("c1", "Excluded command", "command", true);
    add("d1", "Downloads", "folder", false);
    execute("UPDATE apps SET item_type = NULL WHERE id = 'a2'");

    // Within a type, items are sorted by name, so Alpha notes comes before Zeta notes. Excluded
    // items are left out.
    EXPECT_EQ(ids_of(list_items_of_type(db_, "file")), (std::vector<std::string> { "f2", "f1" }));
    EXPECT_EQ(ids_of(list_excluded_items_of_type(db_, "file")), (std::vector<std::string> { "f3" }));
    // The NULL-typed a2 counts as an app and comes before a1 by name.
    EXPECT_EQ(ids_of(list_excluded_apps(db_)), (std::vector<std::string> { "a2", "a1" }));
    EXPECT_EQ(ids_of(list_items_of_type(db_, "folder")), (std::vector<std::string> { "d1" }));
    EXPECT_EQ(ids_of(list_excluded_items_of_type(db_, "command")), (std::vector<std::string> { "c1" }));
}

TEST_F(CatalogueItems, SingleItemEditsAndLookupsTouchOnlyThatItem)
{
    AppRecord command = item("cmd", "cmd://cmd|{}");
    command.item_type = "command";
    command.icon_cache_path = "/icons/cmd.png";
    store(command);
    store(item("app", "/opt/tools/app"));

    ASSERT_TRUE(rename_item(db_, "app", "My Tool"));
    ASSERT_TRUE(record_item_launch(db_, "app", 1'700'000'900));
    ASSERT_TRUE(record_item_launch(db_, "app", 1'700'000'999));
    ASSERT_TRUE(set_item_excluded(db_, "cmd", true));
    // update_command_exe_path touches only command items, so on an app it changes nothing and
    // reports 0.
    auto not_a_command = update_command_exe_path(db_, "app", "cmd://app|{}");
    ASSERT_TRUE(not_a_command);
    EXPECT_EQ(*not_a_command, 0);
    auto changed_command = update_command_exe_path(db_, "cmd", "cmd://cmd|{\"cmd\":\"ls\"}");
    ASSERT_TRUE(changed_command);
    EXPECT_EQ(*changed_command, 1);

    auto app = list_items_of_type(db_, "app");
    ASSERT_TRUE(app && app->size() == 1u);
    EXPECT_EQ(app->front().name, "My Tool");
    // Renaming also sets is_renamed.
    EXPECT_TRUE(app->front().is_renamed);
    EXPECT_EQ(app->front().launch_count, 2);
    // Two launches raise the count to 2 and keep the later timestamp.
    EXPECT_EQ(app->front().last_launched, 1'700'000'999);
    // Excluding cmd left the app untouched.
    EXPECT_FALSE(app->front().is_excluded);

    EXPECT_EQ(ok(find_item_exe_path(db_, "app")), std::optional<std::string>("/opt/tools/app"));
    EXPECT_EQ(ok(find_item_exe_path(db_, "cmd")), std::optional<std::string>("cmd://cmd|{\"cmd\":\"ls\"}"));
    EXPECT_EQ(ok(find_item_exe_path(db_, "gone")), std::optional<std::string>());
    EXPECT_EQ(ok(count_items_with_path(db_, "/opt/tools/app")), 1);
    EXPECT_EQ(ok(count_excluded_items_with_path(db_, "/opt/tools/app")), 0);
    EXPECT_EQ(ok(count_excluded_items_with_path(db_, "cmd://cmd|{\"cmd\":\"ls\"}")), 1);

    EXPECT_EQ(ok(find_item_icon(db_, "cmd")), std::optional<ItemIcon>(ItemIcon { "/icons/cmd.png" }));
    // An existing row with no icon gives an ItemIcon holding nullopt, while an unknown id below
    // gives no ItemIcon at all.
    EXPECT_EQ(ok(find_item_icon(db_, "app")), std::optional<ItemIcon>(ItemIcon { std::nullopt }));
    EXPECT_EQ(ok(find_item_icon(db_, "gone")), std::optional<ItemIcon>());

    ASSERT_TRUE(delete_item(db_, "app"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM apps"), 1);
    EXPECT_EQ(ok(find_item_target(db_, "app")), std::optional<ItemTarget>());
}

TEST_F(CatalogueItems, RescanDeletionKeepsWhatTheUserExcluded)
{
    ASSERT_TRUE(insert_folder(db_, Folder { "other", "/other", 2'000, std::nullopt }));
    AppRecord excluded = item("excluded", "/opt/tools/excluded");
    excluded.is_excluded = true;
    AppRecord elsewhere = item("elsewhere", "/other/tool");
    elsewhere.folder_id = "other";
    store(item("kept-not", "/opt/tools/a"));
    store(excluded);
    store(elsewhere);

    auto deleted = delete_included_items_of_folder(db_, kFolderId);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, 1);
    // Only the included item of the fixture's folder was deleted. The excluded one and the other
    // folder's item remain.
    EXPECT_EQ(text("SELECT group_concat(id, ',') FROM (SELECT id FROM apps ORDER BY id)"), "elsewhere,excluded");
}

TEST(CatalogueBulkExclusion, StatementTextNumbersOnePlaceholderPerId)
{
    // Placeholders are numbered from ?1, one per id, and separated by a comma and a space.
    EXPECT_EQ(set_items_excluded_sql(true, 1), "UPDATE apps SET is_excluded = 1 WHERE id IN (?1)");
    EXPECT_EQ(set_items_excluded_sql(true, 3), "UPDATE apps SET is_excluded = 1 WHERE id IN (?1, ?2, ?3)");
    // Eleven ids show that the numbers pass into two digits.
    EXPECT_EQ(set_items_excluded_sql(false, 11).substr(0, 40), "UPDATE apps SET is_excluded = 0 WHERE id");
    EXPECT_TRUE(set_items_excluded_sql(false, 11).ends_with("?9, ?10, ?11)"));
}

TEST(CatalogueBulkExclusion, EmptyListRunsNoStatement)
{
    // A file without an apps table makes any statement fail, so success shows none ran.
    TempDir dir;
    auto bare = Database::open_or_create(dir / "bare.db");
    ASSERT_TRUE(bare) << bare.error();

    auto nothing = set_items_excluded(*bare, std::vector<std::string> {}, true);
    ASSERT_TRUE(nothing) << nothing.error();
    EXPECT_EQ(*nothing, 0);
    auto one = set_items_excluded(*bare, std::vector<std::string> { "x" }, true);
    ASSERT_FALSE(one);
    // With one id the statement does run, and it fails on the missing table.
    EXPECT_EQ(one.error(), "no such table: apps");
}

using CatalogueBulkExclusionOnFile = CatalogueTest;

TEST_F(CatalogueBulkExclusionOnFile, SelectionLargerThanTheParameterLimitIsAppliedWhole)
{
    // A recursive query inserts 2005 items with ids id-0001 to id-2005, all in the fixture's
    // folder.
    execute(std::string("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2005) "
                        "INSERT INTO apps (id, name, exe_path, folder_id, created_at) "
                        "SELECT printf('id-%04d', i), 'n', printf('/p/%d', i), '")
        + kFolderId + "', 1 FROM n");
    std::vector<std::string> selection;
    for (int i = 1; i <= 2000; ++i) {
        // Sixteen bytes hold the seven characters of id-2000 and its terminator.
        char id[16];
        std::snprintf(id, sizeof id, "id-%04d", i);
        selection.emplace_back(id);
    }
    // An unknown id is added, so the selection holds 2001 ids and one of them matches nothing.
    selection.emplace_back("unknown");

    auto excluded = set_items_excluded(db_, selection, true);
    ASSERT_TRUE(excluded) << excluded.error();
    // The count is the total over the whole selection, and the unknown id adds nothing to it.
    EXPECT_EQ(*excluded, 2000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM apps WHERE is_excluded = 1"), 2000);
    // No item beyond the selection, id-2001 to id-2005, was excluded.
    EXPECT_EQ(count("SELECT COUNT(*) FROM apps WHERE is_excluded = 1 AND id > 'id-2000'"), 0);

    ASSERT_TRUE(set_items_excluded(db_, selection, false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM apps WHERE is_excluded = 1"), 0);
}

} // namespace
} // namespace quill::testing
