#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/statements.h"

namespace quill::testing {
namespace {

namespace fs = std::filesystem;

class CommandItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scripts are written into this folder, so the tests can list what a launch left behind.
        fs::create_directories(app_.dir / "tmp");
        app_.platform.temporary_dir = app_.dir / "tmp";
    }

    Json call(std::string_view name, const Json& args) { return app_.call_json(name, args); }
    std::string call_error(std::string_view name, const Json& args) { return app_.call_error(name, args); }

    std::string register_command(const std::string& cmd, bool admin = false, bool keep_open = false)
    {
        return call(
            "register_command", { { "name", "Build" }, { "cmd", cmd }, { "admin", admin }, { "keepOpen", keep_open } })
            .get<std::string>();
    }

    std::string exe_path_of(const std::string& id)
    {
        return catalogue::find_item_exe_path(*app_.state->db.lock(), id)->value_or("");
    }

    std::int64_t launch_count_of(const std::string& id)
    {
        auto catalogue = app_.state->db.lock();
        auto row = catalogue->prepare("SELECT launch_count FROM apps WHERE id = ?1");
        EXPECT_TRUE(row && row->bind_text(1, id) && row->step().value_or(false));
        // -1 when the row could not be read.
        return row->read_integer(0).value_or(-1);
    }

    std::vector<fs::path> temp_files()
    {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(app_.dir / "tmp"))
            files.push_back(entry.path());
        return files;
    }

    AppFixture app_;
};

TEST_F(CommandItemsTest, RegisteredCommandsAreListedAndReadBack)
{
    auto first = register_command("echo a|b\nexit", true, false);
    // An empty command still registers and gets its own id.
    auto second = register_command("");
    EXPECT_NE(first, second);
    // The | inside the command does not clash with the separator after the id, and the line break
    // is kept in the JSON, escaped.
    EXPECT_EQ(exe_path_of(first), "cmd://" + first + R"(|{"cmd":"echo a|b\nexit","admin":true,"keep_open":false})");
    EXPECT_EQ(call("get_command_data", { { "appId", first } }).dump(),
        R"({"cmd":"echo a|b\nexit","admin":true,"keep_open":false})");

    auto listed = call("get_items_by_type", { { "itemType", "command" } });
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["folder_id"], "command-registered");
    EXPECT_EQ(listed[0]["tags"], Json::array());
    EXPECT_EQ(listed[0]["launch_count"], 0);
    auto folder = catalogue::find_folder(*app_.state->db.lock(), "command-registered");
    EXPECT_EQ((*folder)->path, "(Registered Commands)");
}

TEST_F(CommandItemsTest, UpdateTouchesCommandItemsOnly)
{
    auto id = register_command("dir");
    ASSERT_TRUE(call("update_command", { { "appId", id }, { "cmd", "ls" }, { "admin", false }, { "keepOpen", true } })
                    .is_null());
    EXPECT_EQ(call("get_command_data", { { "appId", id } }).dump(), R"({"cmd":"ls","admin":false,"keep_open":true})");

    AppRecord app;
    app.id = "app";
    app.name = "App";
    app.exe_path = "/usr/bin/app";
    app.folder_id = "command-registered";
    ASSERT_TRUE(catalogue::insert_item(*app_.state->db.lock(), app));
    // Though it sits in the command folder, this item is not a command, so its exe path must stay
    // as it was.
    call("update_command", { { "appId", "app" }, { "cmd", "rm -rf /" }, { "admin", true }, { "keepOpen", true } });
    EXPECT_EQ(exe_path_of("app"), "/usr/bin/app");
    EXPECT_EQ(call_error("get_command_data", { { "appId", "app" } }), "Failed to decode command data");
    EXPECT_EQ(call_error("get_command_data", { { "appId", "none" } }), "Command not found");
}

TEST_F(CommandItemsTest, LaunchWritesAPrivateScriptOfTheKeptLinesAndRunsIt)
{
    auto id = register_command("echo one\nREM set up\r\n   dir\r\n", false, true);
    ASSERT_TRUE(call("launch_command", { { "appId", id } }).is_null());
    ASSERT_TRUE(call("launch_command", { { "appId", id } }).is_null());

    auto runs = app_.platform.calls().scripts_run;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0].first, runs[1].first); // a fresh file for every launch
    for (const auto& [script, elevated] : runs) {
        EXPECT_FALSE(elevated);
        EXPECT_EQ(script.parent_path(), app_.dir / "tmp");
        auto name = script.filename().string();
        // The prefix is 13 characters and ".bat" is 4, leaving 36 for the part that differs per
        // launch.
        EXPECT_TRUE(name.starts_with("tarnwick_cmd_") && name.ends_with(".bat") && name.size() == 13 + 36 + 4) << name;
        // The REM line is dropped, indentation is kept, lines end in CRLF, and keepOpen adds the
        // echo. and pause lines at the end.
        EXPECT_EQ(read_file(script), "@echo off\r\necho one\r\n   dir\r\necho.\r\npause\r\n");
#ifndef _WIN32 // Windows files carry no owner-only mode bits; the per-user folder restricts access
        EXPECT_EQ(fs::status(script).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
#endif
    }
    EXPECT_EQ(launch_count_of(id), 2);
}

TEST_F(CommandItemsTest, LaunchFailuresKeepTheCount)
{
    auto empty = register_command("\n:: nothing\nREM here\n");
    EXPECT_EQ(call_error("launch_command", { { "appId", empty } }), "Command is empty");
    // Blank, :: and REM lines all drop out, so nothing is left to run; the count still rises to 1
    // and no script is written.
    EXPECT_EQ(launch_count_of(empty), 1);
    EXPECT_TRUE(temp_files().empty());

    auto elevated = register_command("id", true);
    app_.platform.script_failure = "ShellExecuteW failed (code 5)";
    EXPECT_EQ(call_error("launch_command", { { "appId", elevated } }), "ShellExecuteW failed (code 5)");
    auto plain = register_command("id");
    app_.platform.script_failure = "not found";
    EXPECT_EQ(call_error("launch_command", { { "appId", plain } }), "Failed to launch command: not found");
    // Both failed starts wrote their scripts first: one from the elevated launch, one from the
    // plain launch.
    EXPECT_EQ(temp_files().size(), 2u); // left behind, as after any start

    // A missing temp folder makes the write fail; after the earlier failed launch, this is the
    // plain command's second counted launch.
    app_.platform.temporary_dir = app_.dir / "no such folder";
    EXPECT_TRUE(call_error("launch_command", { { "appId", plain } }).starts_with("Failed to write temp .bat: "));
    EXPECT_EQ(launch_count_of(plain), 2);

    // The stored JSON holds only admin; decoding it fails, and the count still rises, to 3.
    ASSERT_TRUE(catalogue::update_command_exe_path(*app_.state->db.lock(), plain, "cmd://x|{\"admin\":true}"));
    EXPECT_EQ(call_error("launch_command", { { "appId", plain } }), "Failed to decode command data");
    EXPECT_EQ(launch_count_of(plain), 3);
    EXPECT_EQ(call_error("launch_command", { { "appId", "none" } }), "Command not found");
}

TEST_F(CommandItemsTest, ShellDesktopsGetAShellScript)
{
    app_.platform.script_kind = ScriptKind::Shell;
    auto id = register_command("echo one\n\nls", false, false);
    ASSERT_TRUE(call("launch_command", { { "appId", id } }).is_null());
    auto script = app_.platform.calls().scripts_run.at(0).first;
    EXPECT_EQ(script.extension(), ".sh");
    // The blank line is dropped and each line ends in a plain line feed.
    EXPECT_EQ(read_file(script), "#!/bin/sh\necho one\nls\n");
}

} // namespace
} // namespace quill::testing
