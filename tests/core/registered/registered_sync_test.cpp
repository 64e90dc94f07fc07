/*
 * Tests registered::sync_registered_items, which reads registered_items from the settings file and
 * adds each listed path to the catalogue in a settings pseudo folder. The fixture writes that list
 * and runs a sync while capturing standard error. It then collects every catalogued item, excluded
 * or not, keyed by exe_path. The tests compare names, types, folders, tags and icons against what
 * each entry should give. Failures appear on standard error as one line, and entries added before
 * a failure stay in the catalogue.
 */
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "core/catalogue/statements.h"
#include "core/pe/pe_fixtures.h"
#include "core/registered/pseudo_folders.h"
#include "core/registered/registered_sync.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

struct RegisteredSync : ::testing::Test {
    AppFixture app;

    void register_items(const Json& items)
    {
        // Replaces the whole settings file, so registered_items is the only key that is set.
        write_file(app.paths.settings, Json { { "registered_items", items } }.dump());
    }

    // What standard error received during the sync.
    std::string sync()
    {
        ::testing::internal::CaptureStderr();
        // The sync returns nothing, so standard error is the only place its failures show.
        registered::sync_registered_items(*app.context);
        return ::testing::internal::GetCapturedStderr();
    }

    // Every item, by the path it opens.
    std::map<std::string, AppRecord> items()
    {
        std::map<std::string, AppRecord> by_path;
        auto catalogue = app.state->db.lock();
        // Uses both listers for each type so that excluded items are seen too; if a path is listed
        // twice, the later record is kept.
        for (const char* type : { "app", "file", "folder", "command" }) {
            for (auto lister : { catalogue::list_items_of_type, catalogue::list_excluded_items_of_type }) {
                auto listed = lister(*catalogue, type);
                EXPECT_TRUE(listed) << listed.error();
                for (auto& record : listed.value_or(std::vector<AppRecord> {}))
                    by_path[record.exe_path] = record;
            }
        }
        return by_path;
    }

    std::optional<Folder> folder(std::string_view id)
    {
        auto catalogue = app.state->db.lock();
        // A lookup error and a missing row both become nullopt.
        return catalogue::find_folder(*catalogue, id).value_or(std::nullopt);
    }

    void run_sql(const std::string& sql)
    {
        auto done = app.state->db.lock()->execute_batch(sql);
        ASSERT_TRUE(done) << done.error();
    }
};

TEST_F(RegisteredSync, ABareProgramPathBecomesAnAppNamedByItsVersionResourceAndIsAddedOnlyOnce)
{
    const auto paint = app.dir / "paint.exe";
    const auto tool = app.dir / "tool.exe";
    fs::copy_file(pe_fixture("blank_description.exe"), paint);
    write_file(tool, "no program image at all");
    // The platform's icon map has an entry only for paint, so tool gets no icon.
    app.platform.icons[paint] = RgbaImage { 1, 1, { 9, 9, 9, 255 } };
    register_items(Json::array({ paint.string(), tool.string() }));

    // A file that is not a program image is no error: nothing is written to standard error.
    EXPECT_EQ(sync(), "");

    auto stored = items();
    ASSERT_EQ(stored.size(), 2u);
    const AppRecord& painted = stored[paint.string()];
    EXPECT_EQ(painted.name, "Paint Studio");
    EXPECT_EQ(painted.item_type, "app");
    // Bare paths become apps in settings-registered, a folder created on demand with both of its
    // timestamps set to the sync's clock.
    EXPECT_EQ(painted.folder_id, "settings-registered");
    EXPECT_EQ(painted.created_at, app.platform.clock_seconds);
    EXPECT_EQ(painted.tags, std::vector<std::string> {});
    EXPECT_EQ(painted.id.size(), 36u);
    // The icon is cached as a PNG named after the item's 36-character id.
    EXPECT_EQ(painted.icon_cache_path, (app.paths.icons_dir / (painted.id + ".png")).string());
    EXPECT_TRUE(fs::exists(*painted.icon_cache_path));
    EXPECT_EQ(stored[tool.string()].name, "tool") << "no version resource: the file's stem";
    EXPECT_EQ(stored[tool.string()].icon_cache_path, std::nullopt);
    const auto clock = app.platform.clock_seconds;
    EXPECT_EQ(folder("settings-registered"), (Folder { "settings-registered", "(Registered Apps)", clock, clock }));

    // The next start finds both paths catalogued and changes nothing.
    app.platform.clock_seconds += 3'600;
    // The clock has moved on an hour; the unchanged created_at and folder timestamps show that no
    // row was rewritten.
    EXPECT_EQ(sync(), "");
    EXPECT_EQ(items(), stored);
}

TEST_F(RegisteredSync, ObjectEntriesAreStoredByTypeWithTheirNameAndTags)
{
    fs::create_directories(app.dir / "Projects");
    fs::create_directories(app.dir / "Music");
    write_file(app.dir / "notes.txt", "notes");
    write_file(app.dir / "run.sh", "#!/bin/sh\n");
    write_file(app.dir / "Report.lnk", "a shortcut to a document");
    write_file(app.dir / "Editor.lnk", "a shortcut to a program");
    fs::create_symlink(app.dir / "notes.txt", app.dir / "linked-notes");
    fs::create_symlink(app.dir / "gone.txt", app.dir / "dangling");
    // Only Editor.lnk resolves as a shortcut, so Report.lnk is named by its stem.
    app.platform.shortcuts[app.dir / "Editor.lnk"] = { "Text Editor", "/usr/bin/editor", "/usr/bin/editor" };
    app.platform.icons[app.dir / "Projects"] = RgbaImage { 1, 1, { 1, 2, 3, 4 } };
    // Items registered from the settings window came first and hold the shared display names.
    {
        auto catalogue = app.state->db.lock();
        // Because these display names are already taken, the settings folders for folders and
        // files get their id appended.
        ASSERT_TRUE(registered::ensure_folder(*catalogue, registered::kRegisteredFolders, 1));
        ASSERT_TRUE(registered::ensure_folder(*catalogue, registered::kRegisteredFiles, 1));
    }
    auto path = [&](const char* name) { return (app.dir / name).string(); };
    // Four entries are dropped. notes.txt as a folder is dropped because the file entry for it is
    // what gets stored. dangling is dropped because its target does not exist. Projects as an app
    // is dropped because the first entry already took that path. missing.exe is dropped as well.
    register_items(Json::array({
        { { "path", path("Projects") }, { "type", "folder" }, { "name", "My Projects" },
            { "tags", { "work", "code" } } },
        { { "path", path("notes.txt") }, { "type", "folder" } },
        { { "path", path("Music") + "/" }, { "type", "folder" }, { "name", nullptr } },
        { { "path", path("notes.txt") }, { "type", "file" }, { "tags", nullptr } },
        { { "path", path("linked-notes") }, { "type", "file" } },
        { { "path", path("dangling") }, { "type", "file" } },
        { { "path", path("run.sh") }, { "type", "command" } },
        { { "path", path("Report.lnk") }, { "type", "app" } },
        { { "path", path("Editor.lnk") } },
        { { "path", path("Projects") }, { "type", "app" } },
        { { "path", path("missing.exe") } },
    }));

    EXPECT_EQ(sync(), "");

    struct Expected {
        std::string type;
        std::string name;
        std::string folder_id;
        std::vector<std::string> tags;
    };
    // Music keeps its trailing slash in the path but is named by its last component. A null name
    // or null tags count as absent, and an entry without a type becomes an app.
    const std::map<std::string, Expected> expected {
        { path("Projects"), { "folder", "My Projects", "settings-folder-registered", { "work", "code" } } },
        { path("Music") + "/", { "folder", "Music", "settings-folder-registered", {} } },
        { path("notes.txt"), { "file", "notes.txt", "settings-file-registered", {} } },
        { path("linked-notes"), { "file", "linked-notes", "settings-file-registered", {} } },
        { path("run.sh"), { "command", "run.sh", "settings-registered", {} } },
        { path("Report.lnk"), { "app", "Report", "settings-registered", {} } },
        { path("Editor.lnk"), { "app", "Text Editor", "settings-registered", {} } },
    };
    auto stored = items();
    // The equal sizes show that the four dropped entries left no rows.
    EXPECT_EQ(stored.size(), expected.size());
    for (const auto& [exe_path, want] : expected) {
        ASSERT_TRUE(stored.contains(exe_path)) << exe_path;
        const AppRecord& item = stored[exe_path];
        EXPECT_EQ(item.item_type, want.type) << exe_path;
        EXPECT_EQ(item.name, want.name) << exe_path;
        EXPECT_EQ(item.folder_id, want.folder_id) << exe_path;
        EXPECT_EQ(item.tags, want.tags) << exe_path;
    }
    EXPECT_TRUE(stored[path("Projects")].icon_cache_path.has_value());
    // Projects has an icon in the platform's map; notes.txt has none.
    EXPECT_EQ(stored[path("notes.txt")].icon_cache_path, std::nullopt);
}

TEST_F(RegisteredSync, APathAlreadyCataloguedAnywhereIsNotAddedAgain)
{
    write_file(app.dir / "a.exe", "");
    write_file(app.dir / "b.exe", "");
    {
        auto catalogue = app.state->db.lock();
        // A scanned folder with no last-scanned time, holding a.exe as an excluded item.
        ASSERT_TRUE(catalogue::insert_folder(*catalogue, Folder { "scanned", "/opt", 1, std::nullopt }));
        AppRecord excluded;
        excluded.id = "excluded";
        excluded.exe_path = (app.dir / "a.exe").string();
        excluded.folder_id = "scanned";
        excluded.is_excluded = true;
        ASSERT_TRUE(catalogue::insert_item(*catalogue, excluded));
    }
    // b.exe appears twice, first as a bare path and then as a file.
    register_items(Json::array({ (app.dir / "a.exe").string(), (app.dir / "b.exe").string(),
        Json { { "path", (app.dir / "b.exe").string() }, { "type", "file" } } }));

    EXPECT_EQ(sync(), "");

    auto stored = items();
    ASSERT_EQ(stored.size(), 2u);
    // The existing excluded record is kept and not replaced by a registered one.
    EXPECT_EQ(stored[(app.dir / "a.exe").string()].id, "excluded");
    EXPECT_EQ(stored[(app.dir / "b.exe").string()].item_type, "app") << "the first entry for a path wins";
}

TEST_F(RegisteredSync, SettingsThatDoNotParseAreReportedAndChangeNothing)
{
    write_file(app.dir / "a.exe", "");
    // The unquoted oops makes the JSON invalid.
    const std::string broken = R"({"registered_items": [")" + (app.dir / "a.exe").string() + R"(" oops]})";
    write_file(app.paths.settings, broken);

    auto reported = sync();

    // The parser's own message follows the prefix, so only the start of the line is fixed.
    EXPECT_TRUE(reported.starts_with("Failed to sync registered items: Failed to parse settings: ")) << reported;
    EXPECT_TRUE(reported.ends_with("\n"));
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(folder("settings-registered"), std::nullopt);
    // The broken file is not overwritten with defaults.
    EXPECT_EQ(read_file(app.paths.settings), broken);
}

TEST_F(RegisteredSync, AMissingSettingsFileIsWrittenWithTheDefaults)
{
    EXPECT_EQ(sync(), "");
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["registered_items"], Json::array());
    // With no items, no folder is created.
    EXPECT_EQ(folder("settings-registered"), std::nullopt);
}

TEST_F(RegisteredSync, APoisonedCatalogueLockIsReported)
{
    write_file(app.dir / "a.exe", "");
    register_items(Json::array({ (app.dir / "a.exe").string() }));
    // The guard is destroyed while the exception unwinds, which leaves the lock poisoned.
    try {
        auto held = app.state->db.lock();
        throw std::runtime_error("a task failed while holding the catalogue");
    } catch (const std::runtime_error&) {
    }

    // The sync reports the poisoned lock on standard error instead of letting it escape.
    EXPECT_EQ(sync(), "Failed to sync registered items: poisoned lock: another task failed inside\n");
    EXPECT_TRUE(items().empty());
}

TEST_F(RegisteredSync, AFolderThatCannotBeCreatedStopsTheRemainingEntries)
{
    write_file(app.dir / "first.exe", "");
    write_file(app.dir / "last.exe", "");
    fs::create_directories(app.dir / "Projects");
    {
        auto catalogue = app.state->db.lock();
        // Created in advance so that first.exe needs no folder insert and is added despite the
        // trigger.
        ASSERT_TRUE(registered::ensure_folder(*catalogue, registered::kSettingsApps, 1));
    }
    run_sql("CREATE TEMP TRIGGER refuse BEFORE INSERT ON folders BEGIN SELECT RAISE(ABORT, 'folders are frozen'); END");
    register_items(Json::array({ (app.dir / "first.exe").string(),
        Json { { "path", (app.dir / "Projects").string() }, { "type", "folder" } }, (app.dir / "last.exe").string() }));

    // The Projects entry needs settings-folder-registered, whose insert the trigger aborts, and
    // the sync stops at that entry.
    EXPECT_EQ(sync(), "Failed to sync registered items: folders are frozen\n");

    auto stored = items();
    // first.exe stays in the catalogue, and last.exe is never reached.
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored.contains((app.dir / "first.exe").string()));
}

} // namespace
} // namespace quill::testing
