/*
 * Tests the folder commands against a fake Start Menu tree on disk and the fake platform's
 * shortcuts, icons, clock and Start Menu paths. The fixture builds the tree and wraps each command
 * to return either its parsed reply or its error text. It reads item rows straight from the
 * catalogue, ordered by exe_path, so positions stay stable across calls. The tests cover how
 * add_folder settles a path to one spelling and stores a folder together with its first scan. They
 * also cover how the two rescan modes keep ids and user edits, how settings-file exclusion
 * patterns filter scans, and how bad arguments or a poisoned catalogue lock change nothing.
 */
#include <algorithm>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/row_mapping.h"
#include "core/catalogue/statements.h"
#include "core/pe/pe_fixtures.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::AppFixture;
using testing::write_file;

// A Start Menu like folder on disk: three programs, a shortcut to a program outside it, and things a
// scan must leave alone.
class FolderCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The menu holds programs under Paint, Tools and Zip, an uninstaller beside Paint and a
        // text file. The shortcut Editor.lnk points outside the menu, to apps/Editor/editor.exe.
        menu_ = app_.dir / "menu";
        for (const char* file :
            { "Paint/Paint.exe", "Tools/convert.exe", "Zip/zip.exe", "Paint/unins000.exe", "readme.txt" })
            touch(menu_ / file);
        touch(app_.dir / "apps/Editor/editor.exe");
        touch(menu_ / "Editor.lnk");
        auto editor = native(app_.dir / "apps/Editor/editor.exe");
        // The fake resolver maps the .lnk to the natively spelled target, the same spelling the
        // scan stores as exe_path.
        app_.platform.shortcuts[menu_ / "Editor.lnk"] = ShortcutTarget { "Editor", editor, editor };
    }

    static void touch(const fs::path& file)
    {
        fs::create_directories(file.parent_path());
        write_file(file, "program");
    }

    Json call(std::string_view name, const Json& arguments = Json::object())
    {
        auto reply = app_.call(name, arguments.dump());
        // A failing command is recorded as a test failure and null is returned, so the test goes
        // on and its later checks fail on their own.
        if (!reply) {
            ADD_FAILURE() << name << ": " << reply.error();
            return nullptr;
        }
        return Json::parse(*reply);
    }

    std::string call_error(std::string_view name, const Json& arguments)
    {
        auto reply = app_.call(name, arguments.dump());
        // A command expected to fail that succeeds is a test failure, and the empty string
        // returned then will not match any expected text.
        if (reply) {
            ADD_FAILURE() << name << " succeeded: " << *reply;
            return {};
        }
        return reply.error();
    }

    std::string add_folder(const fs::path& path)
    {
        auto added = call("add_folder", { { "path", path.string() } });
        return added["folder"]["id"].get<std::string>();
    }

    // Every item row, ordered by path.
    std::vector<AppRecord> items()
    {
        auto db = app_.state->db.lock();
        // The ORDER BY is appended to the shared item SELECT. read_item_row maps one row, and
        // value() stops the test with an exception if a row does not map.
        auto query = db->prepare(std::string(catalogue::kSelectItemColumns) + " ORDER BY exe_path");
        std::vector<AppRecord> rows;
        // A statement that failed to prepare yields an empty list rather than a crash.
        while (query && query->step().value_or(false))
            rows.push_back(catalogue::read_item_row(*query).value());
        return rows;
    }

    std::vector<std::string> item_paths()
    {
        std::vector<std::string> paths;
        for (const auto& item : items())
            paths.push_back(item.exe_path);
        return paths;
    }

    // A path written with "/" as the system writes it, as scans and shortcuts give paths back.
    static std::string native(fs::path path) { return path.make_preferred().string(); }

    // The expected exe_path of a file under the menu, in native spelling.
    std::string path_of(const char* relative) const { return native(menu_ / relative); }

    void write_excluded_patterns(const Json& patterns)
    {
        // Replaces the whole settings file with one that holds only excluded_patterns.
        write_file(app_.paths.settings, Json { { "excluded_patterns", patterns } }.dump());
    }

    AppFixture app_;
    fs::path menu_;
};

TEST_F(FolderCommandsTest, AddFolderStoresTheFolderAndItsPrograms)
{
    // A fixed clock makes added_at, created_at and last_scanned exact values.
    app_.platform.clock_seconds = 1'720'000'000;
    // Stored without the trailing separator a picker may give (the system's own).
    auto path = native(menu_);
    auto added = call("add_folder", { { "path", path + char(fs::path::preferred_separator) } });

    // The reply has exactly two keys, with folder first. The folder's dump is compared whole, so
    // its key order and its null last_scanned are checked too.
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added.begin().key(), "folder");
    // Four items: the three menu programs and the shortcut's target; unins000.exe and readme.txt
    // are skipped.
    EXPECT_EQ(added["app_count"], 4);
    auto folder = added["folder"];
    EXPECT_EQ(folder.dump(),
        Json({ { "id", folder["id"] }, { "path", path }, { "added_at", 1'720'000'000 }, { "last_scanned", nullptr } })
            .dump());

    std::map<std::string, std::string> names;
    for (const auto& item : items()) {
        names[item.exe_path] = item.name;
        EXPECT_EQ(item.folder_id, folder["id"].get<std::string>());
        EXPECT_EQ(item.created_at, 1'720'000'000);
        EXPECT_EQ(item.item_type, "app");
        EXPECT_EQ(item.launch_count, 0);
        EXPECT_FALSE(item.is_excluded || item.is_renamed);
        EXPECT_EQ(item.id.size(), 36u);
    }
    // When the file stem equals its directory's name, ignoring case, the item is named by the stem
    // alone (Paint, zip). Otherwise the directory is prefixed with a backslash (Tools\convert).
    // The shortcut's item takes the shortcut's name.
    EXPECT_EQ(names,
        (std::map<std::string, std::string> { { path_of("Paint/Paint.exe"), "Paint" },
            { path_of("Tools/convert.exe"), "Tools\\convert" }, { path_of("Zip/zip.exe"), "zip" },
            { native(app_.dir / "apps/Editor/editor.exe"), "Editor" } }));

    // The table has meanwhile recorded the scan.
    auto listed = call("get_folders");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["last_scanned"], 1'720'000'000);
    EXPECT_EQ(listed[0]["path"], path);
}

TEST_F(FolderCommandsTest, ProgramsAreNamedByTheirVersionResourceAndGetTheirIcons)
{
    fs::create_directories(menu_ / "Studio");
    fs::copy_file(testing::pe_fixture("blank_description.exe"), menu_ / "Studio/ps.exe");
    // Only Paint and the Editor target get fake icons, so zip's item keeps no icon_cache_path.
    app_.platform.icons[menu_ / "Paint/Paint.exe"] = RgbaImage { 1, 1, { 10, 20, 30, 255 } };
    auto editor = app_.dir / "apps/Editor/editor.exe";
    app_.platform.icons[editor] = RgbaImage { 1, 1, { 1, 2, 3, 4 } };
    add_folder(menu_);

    std::map<std::string, std::optional<std::string>> icons;
    for (const auto& item : items()) {
        icons[item.name] = item.icon_cache_path;
        if (item.icon_cache_path) {
            // Each icon is cached as the item's id plus .png in the icons directory.
            EXPECT_EQ(*item.icon_cache_path, (app_.paths.icons_dir / (item.id + ".png")).string());
        }
    }
    EXPECT_TRUE(icons.contains("Paint Studio")) << "named by its version resource, without its directory";
    EXPECT_TRUE(icons["Paint"].has_value());
    EXPECT_TRUE(icons["Editor"].has_value()); // the shortcut's program, as the item opens it
    EXPECT_FALSE(icons["zip"].has_value());
    // The fake encoder writes a text header with the size, followed by the raw pixel bytes that
    // were set for Paint above.
    EXPECT_EQ(testing::read_file(*icons["Paint"]), std::string("fake-png 1x1\n") + "\x0a\x14\x1e\xff");
}

// One folder has one spelling: written with a trailing separator, "." or "..", or through a link
// that leads back into it (Debian's /usr/bin/X11 is a link to "."), it is the folder already stored,
// and its programs are named after the folders that really hold them.
TEST_F(FolderCommandsTest, AFolderIsStoredUnderOneSpellingWhateverPathNamesIt)
{
    // The dots and the trailing separator are resolved away, so the folder is stored as
    // menu/Tools.
    auto first = call("add_folder", { { "path", native(menu_ / "Tools/./../Tools/") } });
    EXPECT_EQ(first["folder"]["path"], path_of("Tools"));
    std::vector<fs::path> spellings { menu_ / "Tools", menu_ / "Tools" / "" };
#ifndef _WIN32
    // A link to . makes Tools/X11/X11/ one more name for Tools. It is made only off Windows.
    fs::create_directory_symlink(".", menu_ / "Tools/X11");
    spellings.push_back(menu_ / "Tools/X11/X11/");
#endif
    for (const auto& spelling : spellings) {
        auto again = call("add_folder", { { "path", native(spelling) } });
        EXPECT_EQ(again["folder"]["id"], first["folder"]["id"]) << spelling;
    }
    EXPECT_EQ(call("get_folders").size(), 1u);
    // There is one item only: the scan does not follow the X11 loop into duplicates, and convert
    // keeps the name taken from its real directory.
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0].name, "Tools\\convert");

    // A path that is no directory yet keeps its words, in their plainest spelling.
    auto missing = call("add_folder", { { "path", native(app_.dir / "later/") } });
    EXPECT_EQ(missing["folder"]["path"], native(app_.dir / "later"));
}

TEST_F(FolderCommandsTest, PathsThatAreNoDirectoryAreStoredWithNothingFound)
{
    // A missing path and a plain file are both stored as folders with nothing found. A later
    // rescan of either fails and names the path as it was written.
    for (auto path : { app_.dir / "nowhere", menu_ / "readme.txt" }) {
        auto added = call("add_folder", { { "path", path.string() } });
        EXPECT_EQ(added["app_count"], 0);
        auto id = added["folder"]["id"];
        EXPECT_EQ(call_error("rescan_folder", { { "folderId", id }, { "mode", "add_new" } }),
            "Directory not found: " + path.string());
    }
    auto listed = call("get_folders");
    ASSERT_EQ(listed.size(), 2u);
    // last_scanned stays null for both, since no scan found a directory.
    EXPECT_EQ(listed[0]["last_scanned"], nullptr);
    EXPECT_EQ(listed[1]["last_scanned"], nullptr);
    EXPECT_TRUE(items().empty());
}

TEST_F(FolderCommandsTest, AddingAStoredPathAgainAnswersTheStoredFolder)
{
    auto first = add_folder(menu_);
    touch(menu_ / "New/new.exe"); // not catalogued yet: the folder was scanned, a rescan finds it
    app_.platform.clock_seconds += 60;
    // Adding the same path again answers the stored folder with a count of 4, and new.exe stays
    // uncatalogued.
    auto second = call("add_folder", { { "path", menu_.string() } });
    EXPECT_EQ(second["folder"]["id"], first);
    EXPECT_EQ(second["app_count"], 4);

    auto listed = call("get_folders");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], first);
    EXPECT_EQ(items().size(), 4u);

    // A program that another folder already catalogues is not stored again either.
    auto paint_folder = add_folder(menu_ / "Paint");
    EXPECT_EQ(call("rescan_folder", { { "folderId", paint_folder }, { "mode", "add_new" } }), Json::array());
}

// The folder row and its first scan are one: a scan that fails (the database refuses an insert and
// rolls back, as a full disk would) stores no folder, and a folder whose first scan never finished
// (an older version stopped half-way) is scanned when its path is added again.
TEST_F(FolderCommandsTest, AFolderIsStoredOnlyWithItsFirstScan)
{
    {
        auto db = app_.state->db.lock();
        // A temporary trigger makes the insert of zip.exe raise ROLLBACK, so the scan fails
        // part-way through its inserts.
        ASSERT_TRUE(
            db->execute_batch("CREATE TEMP TRIGGER refuse_zip AFTER INSERT ON main.apps "
                              "WHEN NEW.exe_path LIKE '%zip.exe' BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END;"));
    }
    EXPECT_FALSE(call_error("add_folder", { { "path", menu_.string() } }).empty());
    // The rollback takes the folder row with it, so no folder is listed.
    EXPECT_EQ(call("get_folders"), Json::array());
    EXPECT_TRUE(items().empty());

    {
        auto db = app_.state->db.lock();
        ASSERT_TRUE(db->execute_batch("DROP TRIGGER temp.refuse_zip;"));
        // A folder row with no last_scanned and no items stands for a first scan that never
        // finished.
        ASSERT_TRUE(catalogue::insert_folder(*db, Folder { "unfinished", menu_.string(), 5, std::nullopt }));
    }
    auto added = call("add_folder", { { "path", menu_.string() } });
    // The stored row's id is reused and its first scan runs now, so all four items belong to it.
    EXPECT_EQ(added["folder"]["id"], "unfinished");
    EXPECT_EQ(added["app_count"], 4);
    for (const auto& item : items())
        EXPECT_EQ(item.folder_id, "unfinished");
    EXPECT_EQ(items().size(), 4u);
    auto listed = call("get_folders");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["last_scanned"], app_.platform.clock_seconds);
}

TEST_F(FolderCommandsTest, GetFoldersListsNewestFirstWithoutPseudoFolders)
{
    {
        auto db = app_.state->db.lock();
        // These are pseudo-folders that hold registered items, and get_folders must skip every one
        // of these ids.
        for (const char* id : { "settings-registered", "drop-registered", "folder-registered", "file-registered",
                 "command-registered", "settings-file", "settings-folder" })
            ASSERT_TRUE(catalogue::insert_folder(*db, Folder { id, std::string("pseudo:") + id, 5, std::nullopt }));
    }
    auto older = add_folder(app_.dir / "a");
    app_.platform.clock_seconds += 10;
    // Ten seconds later, so b's added_at is greater and it lists first.
    auto newer = add_folder(app_.dir / "b");

    auto listed = call("get_folders");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["id"], newer);
    EXPECT_EQ(listed[1]["id"], older);
}

TEST_F(FolderCommandsTest, RescanAddNewRestoresOnlyWhatWentMissing)
{
    auto folder = add_folder(menu_);
    auto before = items();
    {
        auto db = app_.state->db.lock();
        // before is ordered by path, which fixes the items at index 0 and 1. Item 0 gets a launch
        // and a tag, and item 1 is deleted.
        ASSERT_TRUE(catalogue::record_item_launch(*db, before[0].id, 1'700'000'100));
        ASSERT_TRUE(catalogue::set_item_tags(*db, before[0].id, { "daily" }));
        ASSERT_TRUE(catalogue::delete_item(*db, before[1].id));
    }

    app_.platform.clock_seconds += 3600;
    // add_new inserts only paths that have no row, so just the deleted program comes back, under a
    // fresh id, and the edited row is untouched.
    auto restored = call("rescan_folder", { { "folderId", folder }, { "mode", "add_new" } });
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0]["exe_path"], before[1].exe_path);
    EXPECT_EQ(restored[0]["name"], before[1].name);
    EXPECT_NE(restored[0]["id"], before[1].id);
    EXPECT_EQ(restored[0].size(), 13u); // a whole AppRecord

    auto after = items();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].id, before[0].id);
    EXPECT_EQ(after[0].launch_count, 1);
    EXPECT_EQ(after[0].tags, std::vector<std::string> { "daily" });
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);
    // The rescan stamps last_scanned with the current clock.
    EXPECT_EQ(call("get_folders")[0]["last_scanned"], app_.platform.clock_seconds);
}

TEST_F(FolderCommandsTest, FullRescanKeepsExcludedItemsExcluded)
{
    auto folder = add_folder(menu_);
    auto before = items();
    auto excluded = before[0];
    {
        auto db = app_.state->db.lock();
        ASSERT_TRUE(catalogue::set_item_excluded(*db, excluded.id, true));
    }

    // This mode reports the three items that are not excluded, while the excluded one keeps its
    // row.
    auto stored = call("rescan_folder", { { "folderId", folder }, { "mode", "add_all_except_excluded" } });
    ASSERT_EQ(stored.size(), 3u);

    auto after = items();
    ASSERT_EQ(after.size(), 4u);
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].exe_path, before[i].exe_path);
        EXPECT_EQ(after[i].id, before[i].id);
        // Every row keeps its id across the full rescan, and only the one that was excluded stays
        // excluded.
        EXPECT_EQ(after[i].is_excluded, after[i].exe_path == excluded.exe_path);
    }
}

// What the user made of an item (its launches, tags, name, and the pins that name its id) outlives
// a full rescan that finds the program again; only programs gone from the folder are removed.
TEST_F(FolderCommandsTest, FullRescanKeepsWhatTheUserMadeOfEveryItemFoundAgain)
{
    app_.platform.clock_seconds = 1'720'000'000;
    auto folder = add_folder(menu_);
    std::map<std::string, AppRecord> by_path;
    for (auto& item : items())
        by_path[item.exe_path] = item;
    const auto& paint = by_path.at(path_of("Paint/Paint.exe"));
    const auto& tools = by_path.at(path_of("Tools/convert.exe"));
    const auto& zip = by_path.at(path_of("Zip/zip.exe"));

    app_.platform.clock_seconds += 60;
    // The launch goes through the command, so launch_count and last_launched are recorded at the
    // clock plus 60.
    ASSERT_TRUE(app_.call("launch_app", Json { { "appId", paint.id } }.dump()));
    call("set_tags", { { "appId", paint.id }, { "tags", { "daily", "画像" } } });
    call("rename_app", { { "appId", tools.id }, { "newName", "Converter" } });
    // Paint gets an icon only now, so its icon_cache_path after the rescan shows that icons are
    // read again.
    app_.platform.icons[menu_ / "Paint/Paint.exe"] = RgbaImage { 1, 1, { 1, 2, 3, 4 } };
    // Zip goes away and Fresh appears, so the rescan must remove one row and add one.
    fs::remove(menu_ / "Zip/zip.exe");
    touch(menu_ / "Fresh/fresh.exe");

    app_.platform.clock_seconds += 3600;
    auto stored = call("rescan_folder", { { "folderId", folder }, { "mode", "add_all_except_excluded" } });
    std::map<std::string, std::string> listed; // path → id, as answered
    for (const auto& item : stored)
        listed[item["exe_path"].get<std::string>()] = item["id"].get<std::string>();
    // Four items are reported: Paint, Tools, Editor and Fresh, with the kept ones under their old
    // ids.
    EXPECT_EQ(listed.size(), 4u) << stored.dump();
    EXPECT_EQ(listed[paint.exe_path], paint.id);
    EXPECT_EQ(listed[tools.exe_path], tools.id);
    EXPECT_FALSE(listed.contains(zip.exe_path));

    auto after = items();
    ASSERT_EQ(after.size(), 4u);
    std::map<std::string, AppRecord> now;
    for (auto& item : after)
        now[item.exe_path] = item;
    EXPECT_FALSE(now.contains(zip.exe_path));
    auto kept_paint = now.at(paint.exe_path);
    EXPECT_EQ(kept_paint.id, paint.id);
    EXPECT_EQ(kept_paint.launch_count, 1);
    // 1'720'000'060 is the clock at launch time: the starting time plus the 60 seconds added
    // before it.
    EXPECT_EQ(kept_paint.last_launched, 1'720'000'060);
    EXPECT_EQ(kept_paint.tags, (std::vector<std::string> { "daily", "画像" }));
    // created_at stays at the first scan's time rather than taking the rescan's.
    EXPECT_EQ(kept_paint.created_at, 1'720'000'000);
    EXPECT_EQ(kept_paint.icon_cache_path, (app_.paths.icons_dir / (paint.id + ".png")).string())
        << "the icon is read again";
    auto kept_tools = now.at(tools.exe_path);
    EXPECT_EQ(kept_tools.id, tools.id);
    EXPECT_EQ(kept_tools.name, "Converter");
    EXPECT_TRUE(kept_tools.is_renamed);
    auto fresh = now.at(path_of("Fresh/fresh.exe"));
    // Fresh is stamped with the rescan's time: 1'720'000'000 + 60 + 3600 = 1'720'003'660.
    EXPECT_EQ(fresh.created_at, 1'720'003'660);
    EXPECT_EQ(listed[fresh.exe_path], fresh.id);

    // Pins are ids in the settings: they still find their items, and the removed one is gone.
    auto pinned = call("get_apps_by_ids", { { "appIds", { paint.id, tools.id, zip.id } } });
    // Only two of the three ids resolve, because zip's row is gone.
    ASSERT_EQ(pinned.size(), 2u) << pinned.dump();
    EXPECT_EQ(call("get_folders")[0]["last_scanned"], 1'720'003'660);
}

// Deleting and inserting land together: a rescan that fails between them (here the database refuses
// one insert and rolls back, as a full disk would) leaves every old row with its id, so pinned entries
// still match.
TEST_F(FolderCommandsTest, FullRescanThatFailsHalfWayKeepsEveryOldRow)
{
    auto folder = add_folder(menu_);
    auto before = items();
    ASSERT_EQ(before.size(), 4u);
    {
        auto db = app_.state->db.lock();
        // The same trigger as above, now failing a full rescan after it has begun writing.
        ASSERT_TRUE(
            db->execute_batch("CREATE TEMP TRIGGER refuse_zip AFTER INSERT ON main.apps "
                              "WHEN NEW.exe_path LIKE '%zip.exe' BEGIN SELECT RAISE(ROLLBACK, 'disk full'); END;"));
    }

    auto error = call_error("rescan_folder", { { "folderId", folder }, { "mode", "add_all_except_excluded" } });
    EXPECT_FALSE(error.empty());

    auto after = items();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].exe_path, before[i].exe_path);
    }
}

TEST_F(FolderCommandsTest, FullRescanListsAProgramAnotherFolderAlreadyHolds)
{
    add_folder(menu_);
    auto paint_folder = add_folder(menu_ / "Paint");
    auto stored = call("rescan_folder", { { "folderId", paint_folder }, { "mode", "add_all_except_excluded" } });
    // The insert is skipped by the catalogue, yet reported, as the page has always been told.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["exe_path"], path_of("Paint/Paint.exe"));
    // There are still four rows, because no second row for Paint exists.
    EXPECT_EQ(items().size(), 4u);
}

TEST_F(FolderCommandsTest, ExclusionPatternsFromTheSettingsFileApplyToEveryScan)
{
    // A bare word that catches Paint/Paint.exe despite the case, and a glob for everything under
    // Tools. Paint.exe and convert.exe drop out, which leaves 2.
    write_excluded_patterns({ "paint", (menu_ / "Tools").string() + "/*" });
    auto added = call("add_folder", { { "path", menu_.string() } });
    EXPECT_EQ(added["app_count"], 2);
    // Ordered by exe_path, so the apps directory sorts before menu.
    EXPECT_EQ(item_paths(),
        (std::vector<std::string> { native(app_.dir / "apps/Editor/editor.exe"), path_of("Zip/zip.exe") }));

    // A settings file that does not parse means no patterns, not a failed scan.
    write_file(app_.paths.settings, "{ not json");
    auto folder = added["folder"]["id"];
    // With no patterns, the add_new rescan stores the two programs that were filtered out before,
    // bringing the total to four.
    auto stored = call("rescan_folder", { { "folderId", folder }, { "mode", "add_new" } });
    EXPECT_EQ(stored.size(), 2u);
    EXPECT_EQ(items().size(), 4u);
}

TEST_F(FolderCommandsTest, RemoveFolderDeletesAllItsItems)
{
    auto folder = add_folder(menu_);
    // apps holds editor.exe, which is already catalogued through the menu's shortcut, so only
    // viewer.exe is added to this folder by its rescan.
    auto other = add_folder(app_.dir / "apps");
    touch(app_.dir / "apps/Viewer/viewer.exe");
    call("rescan_folder", { { "folderId", other }, { "mode", "add_new" } });
    auto first_item = items()[0].id;
    {
        auto db = app_.state->db.lock();
        // Index 0 by path is editor.exe, which belongs to the menu folder, so this checks that
        // excluded items are removed with their folder.
        ASSERT_TRUE(catalogue::set_item_excluded(*db, first_item, true));
    }

    EXPECT_EQ(call("remove_folder", { { "folderId", folder } }), nullptr);
    EXPECT_EQ(item_paths(), std::vector<std::string> { native(app_.dir / "apps/Viewer/viewer.exe") });
    EXPECT_EQ(call("get_folders").size(), 1u);
    // Removing an unknown id is not an error and replies null.
    EXPECT_EQ(call("remove_folder", { { "folderId", "no-such-folder" } }), nullptr);
}

TEST_F(FolderCommandsTest, BadArgumentsAndUnknownFoldersChangeNothing)
{
    auto folder = add_folder(menu_);
    fs::remove(menu_ / "Zip/zip.exe");
    touch(menu_ / "Fresh/fresh.exe");
    auto before = items();
    auto folders_before = call("get_folders");
    app_.platform.clock_seconds += 100;

    // The error text names the unknown mode and both accepted ones.
    EXPECT_EQ(call_error("rescan_folder", { { "folderId", folder }, { "mode", "everything" } }),
        "invalid args `mode` for command `rescan_folder`: unknown variant `everything`, expected `add_new` or "
        "`add_all_except_excluded`");
    // A missing mode, a numeric mode and a numeric folderId each fail during argument parsing.
    for (const Json& arguments : { Json { { "folderId", folder } }, Json { { "folderId", folder }, { "mode", 1 } },
             Json { { "folderId", 7 }, { "mode", "add_new" } } }) {
        auto error = call_error("rescan_folder", arguments);
        EXPECT_TRUE(error.starts_with("invalid args `")) << error;
        EXPECT_TRUE(error.find("for command `rescan_folder`") != std::string::npos) << error;
    }
    EXPECT_EQ(
        call_error("rescan_folder", { { "folderId", "no-such-folder" }, { "mode", "add_new" } }), "Folder not found");
    EXPECT_EQ(call_error("add_folder", { { "path", nullptr } }),
        "invalid args `path` for command `add_folder`: invalid type: null, expected a string");
    EXPECT_TRUE(call_error("remove_folder", Json::object()).starts_with("invalid args `folderId`"));

    // Neither the items nor the folder rows changed, and last_scanned did not move although the
    // clock advanced by 100.
    EXPECT_EQ(items(), before);
    EXPECT_EQ(call("get_folders"), folders_before);
}

TEST_F(FolderCommandsTest, APoisonedCatalogueLockFailsEveryFolderCommand)
{
    auto folder = add_folder(menu_);
    app_.table.add("fails_holding_catalogue", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto held = context.state.db.lock();
        throw std::runtime_error("broke");
    });
    ASSERT_FALSE(app_.call("fails_holding_catalogue"));

    const std::string poisoned = "poisoned lock: another task failed inside";
    EXPECT_EQ(call_error("add_folder", { { "path", (app_.dir / "apps").string() } }), poisoned);
    EXPECT_EQ(call_error("remove_folder", { { "folderId", folder } }), poisoned);
    // Even get_folders, which only reads, is refused.
    EXPECT_EQ(call_error("get_folders", Json::object()), poisoned);
    for (const char* mode : { "add_new", "add_all_except_excluded" })
        EXPECT_EQ(call_error("rescan_folder", { { "folderId", folder }, { "mode", mode } }), poisoned);
}

TEST_F(FolderCommandsTest, StartMenuPathsAreStringsOrNull)
{
    // Both keys are present in the reply, and a path that is not set comes back as null.
    EXPECT_EQ(call("get_startmenu_paths").dump(), R"({"all_users":null,"current_user":null})");
    app_.platform.start_menu = StartMenuPaths { "/usr/share/applications", std::nullopt };
    EXPECT_EQ(call("get_startmenu_paths").dump(), R"({"all_users":"/usr/share/applications","current_user":null})");
}

} // namespace
} // namespace quill
