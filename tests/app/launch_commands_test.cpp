/*
 * Tests the launch commands through AppFixture. Its fake platform records each open, elevation,
 * folder opening and window brought forward, and it can be set to fail or to report running
 * processes. LaunchCommandsTest seeds one folder row, a program file and two shortcut files, and
 * stores item rows directly. It then drives launch_app, launch_app_as_admin, open_item and
 * open_folder_with by name and reads the launch counters back from the apps table. The tests cover
 * the five-second duplicate window keyed by program file name, bringing a running copy forward,
 * counting launches that fail to start, and what a poisoned lock stops.
 */
#include <chrono>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/statements.h"
#include "core/debug_log.h"
#include "core/launching/launch_commands.h"

namespace quill::testing {
namespace {

using namespace std::chrono_literals;

class LaunchCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every stored item points at folder "f", so this row must exist before any item insert.
        ASSERT_TRUE(catalogue::insert_folder(*app_.state->db.lock(), Folder { "f", "/opt", 1, std::nullopt }));
        write_file(app_.dir / "Tool.exe", "MZ");
        write_file(app_.dir / "Tool.lnk", "");
        write_file(app_.dir / "Notes.lnk", "");
        // Only Tool.lnk gets a resolved shortcut entry pointing at Tool.exe. Notes.lnk has none
        // and so leads to no program.
        app_.platform.shortcuts[app_.dir / "Tool.lnk"]
            = { "Tool", (app_.dir / "Tool.exe").string(), (app_.dir / "Tool.lnk").string() };
    }

    std::string store(const std::string& id, const std::filesystem::path& path, const std::string& type = "app")
    {
        AppRecord record;
        record.id = id;
        record.name = id;
        record.exe_path = path.string();
        record.folder_id = "f";
        record.item_type = type;
        EXPECT_TRUE(catalogue::insert_item(*app_.state->db.lock(), record));
        return id;
    }

    // Reads the counters straight from the apps table. It gives -1 for a count it cannot read, so
    // a missing row shows up as a failed comparison instead of a crash.
    std::pair<std::int64_t, std::optional<std::int64_t>> launches_of(const std::string& id)
    {
        auto catalogue = app_.state->db.lock();
        auto row = catalogue->prepare("SELECT launch_count, last_launched FROM apps WHERE id = ?1");
        EXPECT_TRUE(row && row->bind_text(1, id) && row->step().value_or(false));
        return { row->read_integer(0).value_or(-1), row->read_optional_integer(1).value_or(std::nullopt) };
    }

    // Serialises the arguments to text, so each call goes through the same JSON parsing path a
    // page uses.
    CommandReply call(std::string_view name, const Json& args) { return app_.call(name, args.dump()); }

    AppFixture app_;
};

TEST_F(LaunchCommandsTest, ASecondPressWithinFiveSecondsCountsButStartsNothing)
{
    // Pins the wall clock, so last_launched can be compared exactly with 1'800'000'000.
    app_.platform.clock_seconds = 1'800'000'000;
    enable_debug_log(app_.dir / "debug.log");
    store("tool", app_.dir / "Tool.exe");
    ASSERT_TRUE(call("launch_app", { { "appId", "tool" } }));
    // The process list appears only after the first start. The second press therefore finds pid
    // 42, even though the name differs in case from Tool.exe.
    app_.platform.processes = std::vector<ProcessEntry> { { 7, "init" }, { 42, "TOOL.EXE" } };
    ASSERT_TRUE(call("launch_app", { { "appId", "tool" } }));

    auto calls = app_.platform.calls();
    EXPECT_EQ(calls.opened, std::vector<std::filesystem::path> { app_.dir / "Tool.exe" });
    EXPECT_EQ(calls.brought_to_front, std::vector<std::uint32_t> { 42 }); // the new window comes forward
    // Both presses count, and last_launched takes the fake clock's seconds. Only the first press
    // reached the platform's open.
    EXPECT_EQ(launches_of("tool"), std::pair(std::int64_t { 2 }, std::optional<std::int64_t> { 1'800'000'000 }));
    // The log line carries the lower-cased key 'tool.exe' and the elapsed milliseconds, and
    // nothing else is written.
    EXPECT_TRUE(std::regex_match(read_file(app_.dir / "debug.log"),
        std::regex(R"(\[\d\d:\d\d:\d\d\.\d{3}\] launch_app: 'tool\.exe' launched \d+ms ago, skipping duplicate\n)")))
        << read_file(app_.dir / "debug.log");
}

TEST_F(LaunchCommandsTest, ARunningCopyIsBroughtForwardInsteadOfStartingAnother)
{
    store("tool", app_.dir / "Tool.lnk");
    // The shortcut's key is its program's name, so the running program is found through it.
    app_.platform.processes = std::vector<ProcessEntry> { { 3, "other" }, { 9, "tool.EXE" }, { 11, "tool.exe" } };
    // An earlier launch six seconds ago is no duplicate any more; the running check decides.
    app_.state->recent_launches.lock()->emplace("tool.exe", std::chrono::steady_clock::now() - 6s);
    ASSERT_TRUE(call("launch_app", { { "appId", "tool" } }));

    auto calls = app_.platform.calls();
    EXPECT_TRUE(calls.opened.empty());
    // pids 9 and 11 both match the key regardless of case. Only 9, the first one in the list, is
    // brought forward.
    EXPECT_EQ(calls.brought_to_front, std::vector<std::uint32_t> { 9 });
    EXPECT_EQ(launches_of("tool").first, 1);
}

TEST_F(LaunchCommandsTest, ProgramsWithTheSameFileNameShareOneKey)
{
    std::filesystem::create_directories(app_.dir / "b");
    write_file(app_.dir / "b" / "tool.exe", "MZ");
    store("a", app_.dir / "Tool.exe");
    store("b", app_.dir / "b" / "tool.exe");
    ASSERT_TRUE(call("launch_app", { { "appId", "a" } }));
    ASSERT_TRUE(call("launch_app", { { "appId", "b" } })); // within five seconds of "a"
    // Two items in different folders with the same file name, launched back to back: the second
    // press falls inside the first one's window, so only one open is recorded.
    EXPECT_EQ(app_.platform.calls().opened.size(), 1u);
}

TEST_F(LaunchCommandsTest, AStartThatFailsStillCountsAndBlocksTheKey)
{
    store("tool", app_.dir / "Tool.exe");
    app_.platform.open_failure = "No such file";
    // The platform's failure text is appended after "Failed to launch: ".
    EXPECT_EQ(call("launch_app", { { "appId", "tool" } }).error(), "Failed to launch: No such file");
    app_.platform.open_failure.reset();
    ASSERT_TRUE(call("launch_app", { { "appId", "tool" } }));
    EXPECT_EQ(app_.platform.calls().opened.size(), 1u);
    // Both presses count. The platform sees one open across the failed start and the retry that
    // follows within five seconds.
    EXPECT_EQ(launches_of("tool").first, 2);
}

TEST_F(LaunchCommandsTest, AFailingProcessListStartsTheProgram)
{
    store("tool", app_.dir / "Tool.exe");
    // Resetting the optional makes the process list fail. The launch goes ahead instead of failing
    // the command.
    app_.platform.processes.reset();
    ASSERT_TRUE(call("launch_app", { { "appId", "tool" } }));
    EXPECT_EQ(app_.platform.calls().opened.size(), 1u);
}

TEST_F(LaunchCommandsTest, ElevationStartsAShortcutsProgramAndPassesTheSystemsText)
{
    store("tool", app_.dir / "Tool.lnk");
    store("notes", app_.dir / "Notes.lnk"); // leads to no program
    ASSERT_TRUE(call("launch_app_as_admin", { { "appId", "tool" } }));
    app_.platform.elevation_failure = "ShellExecuteW failed (code 5)";
    // The platform's elevation error comes back unchanged as the command's error.
    EXPECT_EQ(call("launch_app_as_admin", { { "appId", "notes" } }).error(), "ShellExecuteW failed (code 5)");

    // Tool.lnk is elevated as the program it resolves to. Notes.lnk, with no resolved program, is
    // passed as the shortcut file itself.
    EXPECT_EQ(app_.platform.calls().elevated,
        (std::vector<std::filesystem::path> { app_.dir / "Tool.exe", app_.dir / "Notes.lnk" }));
    EXPECT_EQ(launches_of("tool").first, 1);
    // The failed elevation of notes is still counted.
    EXPECT_EQ(launches_of("notes").first, 1);
}

// A Windows link that passes arguments keeps them, its working folder and its settings only when
// the shortcut itself is started; its program alone would open something else.
TEST_F(LaunchCommandsTest, ElevationStartsAShortcutThatPassesArgumentsAsItself)
{
    write_file(app_.dir / "Web App.lnk", "");
    const auto program = (app_.dir / "Tool.exe").string();
    // The fourth field gives the shortcut a command line with arguments after its program. That
    // alone makes elevation keep the .lnk.
    app_.platform.shortcuts[app_.dir / "Web App.lnk"]
        = { "Web App", program, (app_.dir / "Web App.lnk").string(), program + "\n--app-id=x" };
    store("web", app_.dir / "Web App.lnk");
    ASSERT_TRUE(call("launch_app_as_admin", { { "appId", "web" } }));
    EXPECT_EQ(app_.platform.calls().elevated, std::vector<std::filesystem::path> { app_.dir / "Web App.lnk" });
    // No arguments are passed separately; they stay inside the shortcut.
    EXPECT_EQ(app_.platform.calls().elevated_arguments, std::vector<std::vector<std::string>> { {} });
}

TEST_F(LaunchCommandsTest, OpenItemOpensFoldersInTheFileManagerAndFilesInTheirProgram)
{
    store("docs", app_.dir.path(), "folder");
    store("readme", app_.dir / "readme.txt", "file");
    ASSERT_TRUE(call("open_item", { { "appId", "docs" } }));
    ASSERT_TRUE(call("open_item", { { "appId", "readme" } }));
    // A repeat open of the same file right away still reaches the platform and is counted: no
    // duplicate window applies to open_item.
    ASSERT_TRUE(call("open_item", { { "appId", "readme" } })); // no duplicate suppression here

    auto calls = app_.platform.calls();
    EXPECT_EQ(calls.folders_opened, std::vector<std::filesystem::path> { app_.dir.path() });
    EXPECT_EQ(calls.opened.size(), 2u);
    // open_item never asks for the process list.
    EXPECT_EQ(calls.process_lists, 0);
    EXPECT_EQ(launches_of("readme").first, 2);

    app_.platform.open_failure = "denied";
    EXPECT_EQ(call("open_item", { { "appId", "docs" } }).error(), "Failed to open folder: denied");
    // The error prefix depends on the item type, "Failed to open folder: " against "Failed to
    // open: ", followed by the platform's text.
    EXPECT_EQ(call("open_item", { { "appId", "readme" } }).error(), "Failed to open: denied");
}

TEST_F(LaunchCommandsTest, UnknownIdsChangeNothing)
{
    EXPECT_EQ(call("launch_app", { { "appId", "nope" } }).error(), "App not found");
    EXPECT_EQ(call("launch_app_as_admin", { { "appId", "nope" } }).error(), "App not found");
    // The launch commands answer their own "App not found", while open_item passes the database's
    // no-row text on.
    EXPECT_EQ(call("open_item", { { "appId", "nope" } }).error(), "Query returned no rows");
    auto calls = app_.platform.calls();
    EXPECT_TRUE(calls.opened.empty());
    EXPECT_TRUE(calls.elevated.empty());
}

TEST_F(LaunchCommandsTest, OpenFolderWithNamesTheProgramInItsError)
{
    ASSERT_TRUE(call("open_folder_with", { { "folderPath", "/srv/a b" }, { "program", "explorer" } }));
    // The error names the program that failed, followed by the system's text for the failure.
    EXPECT_EQ(call("open_folder_with", { { "folderPath", "/srv" }, { "program", "missing" } }).error(),
        "Failed to open with missing: No such file or directory");
    // The folder path with a space reaches the platform as one path, not split.
    EXPECT_EQ(app_.platform.calls().folders_opened_with.front(),
        std::pair(std::string("explorer"), std::filesystem::path("/srv/a b")));
}

TEST_F(LaunchCommandsTest, PoisonedLocksStartNothing)
{
    store("tool", app_.dir / "Tool.exe");
    // Registers an extra command in the table whose handler throws while holding recent_launches.
    // Calling it once poisons that lock for every later command.
    app_.table.add("fails_holding_launches", [](AppContext& context, const CommandArgs&) -> Result<Json> {
        auto held = context.state.recent_launches.lock();
        throw std::runtime_error("broke");
    });
    ASSERT_FALSE(app_.call("fails_holding_launches"));
    // The poisoned duplicate-launch lock fails launch_app, and nothing is opened.
    EXPECT_EQ(call("launch_app", { { "appId", "tool" } }).error(), "poisoned lock: another task failed inside");
    EXPECT_EQ(launches_of("tool").first, 1); // counted before the check
    // Commands that do not use that lock carry on.
    ASSERT_TRUE(call("open_item", { { "appId", "tool" } }));
    EXPECT_EQ(app_.platform.calls().opened.size(), 1u);
}

// Where the item itself tells a running copy (Linux): programs of the same file name are no longer
// one, only a copy whose window came forward stops a start, and shortcuts of one program with
// different arguments are different items.
TEST_F(LaunchCommandsTest, ByItemTheRunningCheckAsksAboutTheItemAndOnlyAWindowStopsAStart)
{
    // Giving running_items a value, even an empty set, switches the fake to by-item running
    // checks. From then on the process list is not consulted.
    app_.platform.running_items = std::set<std::filesystem::path> {};
    app_.platform.processes = std::vector<ProcessEntry> { { 42, "tool.exe" } }; // the same name: not asked
    store("tool", app_.dir / "Tool.exe");
    store("shortcut", app_.dir / "Tool.lnk");
    auto now = std::chrono::steady_clock::now();
    // Calling launch_app directly with explicit instants makes the five-second window exact
    // instead of depending on the real clock.
    ASSERT_TRUE(launching::launch_app(*app_.context, "tool", now));
    ASSERT_TRUE(launching::launch_app(*app_.context, "shortcut", now + 1s)) << "another item, though one program";
    ASSERT_TRUE(launching::launch_app(*app_.context, "tool", now + 2s)); // the duplicate press
    app_.platform.running_items->insert(app_.dir / "Tool.exe");
    ASSERT_TRUE(launching::launch_app(*app_.context, "tool", now + 8s)); // running, with a window
    app_.platform.running_items->clear();
    ASSERT_TRUE(launching::launch_app(*app_.context, "tool", now + 16s)); // no window: a new copy

    auto calls = app_.platform.calls();
    EXPECT_EQ(calls.opened,
        (std::vector<std::filesystem::path> { app_.dir / "Tool.exe", app_.dir / "Tool.lnk", app_.dir / "Tool.exe" }));
    EXPECT_EQ(calls.process_lists, 0);
    // One running check per call, the duplicate press at +2s included. Of the five calls, +2s was
    // a duplicate and +8s found a window, so three opens remain.
    EXPECT_EQ(calls.running_copies_asked.size(), 5u);
    EXPECT_EQ(launches_of("tool").first, 4);
}

} // namespace
} // namespace quill::testing
