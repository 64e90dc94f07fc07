/*
 * Tests the editing commands against a catalogue seeded with one folder f and three items a, b and
 * c. Each test calls commands through the fixture and then reads raw column values straight from
 * the apps table. It covers single and bulk edits, registering dropped files and typed items, and
 * how a poisoned catalogue lock stops every editing command from writing.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/statements.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

// Builds the path to a checked-in PE fixture from QUILL_SOURCE_DIR. When the variable is unset,
// the path is relative to the working directory and starts at tests.
fs::path pe_fixture(const std::string& name)
{
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    return fs::path(source ? source : "") / "tests" / "fixtures" / "pe" / name;
}

class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Items need their folder row first. Each db.lock() guard here is a temporary that lives
        // only until the end of its statement, so the lock is not held across commands.
        ASSERT_TRUE(catalogue::insert_folder(*app_.state->db.lock(), Folder { "f", "/opt", 1, std::nullopt }));
        // Seeds items a, b and c in folder f with executable paths /opt/a, /opt/b and /opt/c.
        for (const char* id : { "a", "b", "c" }) {
            AppRecord record;
            record.id = id;
            record.name = id;
            record.exe_path = std::string("/opt/") + id;
            record.folder_id = "f";
            ASSERT_TRUE(catalogue::insert_item(*app_.state->db.lock(), record));
        }
    }

    Json call(std::string_view name, const Json& args) { return app_.call_json(name, args); }
    std::string call_error(std::string_view name, const Json& args) { return app_.call_error(name, args); }

    // One column of every row, by id.
    std::vector<std::string> column(const std::string& name)
    {
        auto catalogue = app_.state->db.lock();
        // quote() renders text in single quotes and integers bare, so the checks below tell the
        // text '0' from the number 0 and empty text '' from NULL. The name is pasted into the SQL
        // as is, so it must be a real column name.
        auto rows = catalogue->prepare("SELECT quote(" + name + ") FROM apps ORDER BY id");
        std::vector<std::string> values;
        // A failed step ends the loop just as the last row does, and an unreadable value shows as
        // ?, so either one turns into a mismatch rather than a crash.
        while (rows->step().value_or(false))
            values.push_back(rows->read_text(0).value_or("?"));
        return values;
    }

    Json items_of(const std::string& type) { return call("get_items_by_type", { { "itemType", type } }); }

    AppFixture app_;
};

TEST_F(EditCommandsTest, SingleEditsStoreValuesAsGiven)
{
    // Tags are stored as JSON array text. Quotes inside a tag are escaped by the JSON and
    // non-ASCII text stays as written. An empty list stores '[]', the same text that untouched
    // item c has.
    call("set_tags", { { "appId", "a" }, { "tags", { "work", "dev tools", "say \"hi\"", "作業" } } });
    call("set_tags", { { "appId", "b" }, { "tags", Json::array() } });
    // An empty new name is stored as given rather than refused, and renaming sets is_renamed to 1
    // on that row only.
    call("rename_app", { { "appId", "c" }, { "newName", "" } });
    EXPECT_EQ(
        column("tags"), (std::vector<std::string> { R"('["work","dev tools","say \"hi\"","作業"]')", "'[]'", "'[]'" }));
    EXPECT_EQ(column("name"), (std::vector<std::string> { "'a'", "'b'", "''" }));
    EXPECT_EQ(column("is_renamed"), (std::vector<std::string> { "0", "0", "1" }));

    // Exclusion is a per-id flag: excluding a and b and then including a again leaves only b at 1.
    call("exclude_app", { { "appId", "a" } });
    call("exclude_app", { { "appId", "b" } });
    call("include_app", { { "appId", "a" } });
    EXPECT_EQ(column("is_excluded"), (std::vector<std::string> { "0", "1", "0" }));

    call("delete_app", { { "appId", "b" } });
    // On an id that matches no row, each of these commands still succeeds with a null reply.
    // Before that, delete_app on b removes its row outright.
    for (const char* command : { "delete_app", "exclude_app", "include_app" })
        EXPECT_TRUE(call(command, { { "appId", "unknown" } }).is_null());
    EXPECT_EQ(column("id"), (std::vector<std::string> { "'a'", "'c'" }));
}

TEST_F(EditCommandsTest, BulkEditsTakeEverySelectedIdAndNothingElse)
{
    EXPECT_TRUE(call("bulk_exclude_apps", { { "appIds", Json::array() } }).is_null());
    // The duplicate a is harmless, and the quote-laden id is taken as a plain id that matches no
    // row, so only a and c change. The empty list above is a no-op that answers null.
    call("bulk_exclude_apps", { { "appIds", { "a", "c", "a", "x' OR 1=1 --" } } });
    EXPECT_EQ(column("is_excluded"), (std::vector<std::string> { "1", "0", "1" }));

    // More ids than one statement can carry.
    std::vector<std::string> many(2500, "nobody");
    many.back() = "c";
    call("bulk_include_apps", { { "appIds", many } });
    EXPECT_EQ(column("is_excluded"), (std::vector<std::string> { "1", "0", "0" }));
    // One non-string element rejects the whole argument, and the message starts with the
    // argument's name.
    EXPECT_TRUE(call_error("bulk_exclude_apps", { { "appIds", { "a", 3 } } }).starts_with("invalid args `appIds`"));
}

TEST_F(EditCommandsTest, DroppedProgramsAreRegisteredOnceEach)
{
    // The drop mixes two PE programs, two shortcuts, a text file, a directory and a path that does
    // not exist.
    fs::copy_file(pe_fixture("versions.exe"), app_.dir / "versions.exe");
    fs::copy_file(pe_fixture("no_resources.exe"), app_.dir / "setup.exe");
    write_file(app_.dir / "Tool.lnk", "");
    write_file(app_.dir / "Uninstall.lnk", "");
    write_file(app_.dir / "notes.txt", "");
    // The fake platform resolves each .lnk to a name and a target, and the item takes that target
    // as its exe_path.
    app_.platform.shortcuts[app_.dir / "Tool.lnk"] = { "Tool", "/opt/tool.exe", "/opt/tool.exe" };
    app_.platform.shortcuts[app_.dir / "Uninstall.lnk"] = { "Remove", "/opt/uninstall.exe", "/opt/uninstall.exe" };
    // Only versions.exe gets a fake icon, so only its item should get an icon cache file.
    app_.platform.icons[app_.dir / "versions.exe"] = RgbaImage { 1, 1, { 1, 2, 3, 4 } };

    const std::vector<std::string> dropped { (app_.dir / "versions.exe").string(), (app_.dir / "setup.exe").string(),
        (app_.dir / "Tool.lnk").string(), (app_.dir / "Uninstall.lnk").string(), (app_.dir / "notes.txt").string(),
        app_.dir.path().string(), (app_.dir / "gone.exe").string() };
    // Three items are registered: versions.exe, setup.exe and the Tool shortcut. The shortcut to
    // uninstall.exe, the text file, the directory and the missing path add nothing. The second
    // identical drop returns 0 because every path is already registered.
    EXPECT_EQ(call("register_files", { { "paths", dropped } }), 3);
    EXPECT_EQ(call("register_files", { { "paths", dropped } }), 0);

    auto items = call("get_apps", { { "query", nullptr }, { "limit", 100 } });
    std::vector<std::string> names;
    for (const auto& item : items) {
        // Dropped items land in the drop-registered pseudo-folder. versions.exe is named by the
        // text its fixture carries, not by its file name; setup.exe, which has no resources, takes
        // its file stem; the shortcut's item takes the shortcut's name.
        if (item["folder_id"] == "drop-registered")
            names.push_back(item["name"].get<std::string>() + " -> " + item["exe_path"].get<std::string>());
    }
    // The sort is byte order, so the expected list runs P, then T, then lowercase s, whatever
    // order get_apps returned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
        (std::vector<std::string> { "Pr\xC3\xBC"
                                    "fwerkzeug \xF0\x9F\x94\xA7 -> "
                + (app_.dir / "versions.exe").string(),
            "Tool -> /opt/tool.exe", "setup -> " + (app_.dir / "setup.exe").string() }));
    for (const auto& item : items) {
        if (item["exe_path"] == (app_.dir / "versions.exe").string()) {
            EXPECT_TRUE(fs::exists(item["icon_cache_path"].get<std::string>()));
        }
    }

    // A deleted item can be registered again by the same path.
    for (const auto& item : items) {
        if (item["exe_path"] == "/opt/tool.exe")
            call("delete_app", { { "appId", item["id"] } });
    }
    // Deleting the item frees its path, so registering the same shortcut counts 1 again.
    EXPECT_EQ(call("register_files", { { "paths", { (app_.dir / "Tool.lnk").string() } } }), 1);
    // The folder is there even for an empty drop.
    EXPECT_EQ(call("register_files", { { "paths", Json::array() } }), 0);
}

TEST_F(EditCommandsTest, RegisteredFilesFollowTheExtensionSetting)
{
    // Four candidates: an upper-case .PDF, an .exe, a file with no extension and a directory.
    fs::create_directories(app_.dir / "Docs");
    write_file(app_.dir / "Report.PDF", "%PDF");
    write_file(app_.dir / "tool.exe", "MZ");
    write_file(app_.dir / "README", "");
    const std::vector<std::string> files { (app_.dir / "Report.PDF").string(), (app_.dir / "tool.exe").string(),
        (app_.dir / "README").string(), (app_.dir / "Docs").string() };

    // With no settings file, the default extensions admit the PDF but neither tool.exe nor README.
    EXPECT_EQ(call("register_items", { { "paths", files }, { "itemType", "file" } }), 1); // only the PDF
    // Entries are trimmed, empty ones are dropped and case is ignored, so this list admits exe and
    // pdf. The PDF is already stored, which leaves tool.exe as the one new item.
    write_file(app_.paths.settings, R"({"file_extensions": " EXE , .pdf,,"})");
    EXPECT_EQ(call("register_items", { { "paths", files }, { "itemType", "file" } }), 1); // the program
    // An empty list lifts the filter, so README is registered. The directory still does not count
    // as a file.
    write_file(app_.paths.settings, R"({"file_extensions": ""})");
    EXPECT_EQ(call("register_items", { { "paths", files }, { "itemType", "file" } }), 1); // README: any file now
    // Reading the setting never rewrites the file, so it keeps the exact text the test wrote.
    EXPECT_EQ(read_file(app_.paths.settings), R"({"file_extensions": ""})"); // never written

    // As a folder, only Docs qualifies. itemType is matched exactly, so File is refused.
    EXPECT_EQ(call("register_items", { { "paths", files }, { "itemType", "folder" } }), 1);
    EXPECT_EQ(call_error("register_items", { { "paths", files }, { "itemType", "File" } }), "Invalid item_type");

    auto folders = items_of("folder");
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0]["name"], "Docs");
    EXPECT_EQ(folders[0]["folder_id"], "folder-registered");
    auto files_listed = items_of("file");
    ASSERT_EQ(files_listed.size(), 3u);
    // The listing puts README before Report.PDF, and the file items sit in the file-registered
    // pseudo-folder.
    EXPECT_EQ(files_listed[0]["name"], "README");
    EXPECT_EQ(files_listed[1]["name"], "Report.PDF");
    EXPECT_EQ(files_listed[0]["folder_id"], "file-registered");
}

TEST_F(EditCommandsTest, APoisonedCatalogueLockWritesNothing)
{
    // The guard is alive while the throw unwinds, which poisons the catalogue lock for the rest of
    // this test.
    app_.table.add("fails_holding_catalogue", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto held = context.state.db.lock();
        throw std::runtime_error("broke");
    });
    ASSERT_FALSE(app_.call("fails_holding_catalogue"));
    const std::string poisoned = "poisoned lock: another task failed inside";
    // Every editing command answers with the poisoned text, even register_items with an empty path
    // list.
    EXPECT_EQ(call_error("rename_app", { { "appId", "a" }, { "newName", "x" } }), poisoned);
    EXPECT_EQ(call_error("bulk_exclude_apps", { { "appIds", { "a" } } }), poisoned);
    EXPECT_EQ(call_error("register_items", { { "paths", Json::array() }, { "itemType", "folder" } }), poisoned);
    EXPECT_EQ(
        call_error("register_command", { { "name", "n" }, { "cmd", "" }, { "admin", false }, { "keepOpen", true } }),
        poisoned);
    // The names are still the seeded ones, so the refused rename wrote nothing.
    EXPECT_EQ(column("name"), (std::vector<std::string> { "'a'", "'b'", "'c'" }));
}

} // namespace
} // namespace quill::testing
