/*
 * Drives the settings commands through AppFixture, where app.call runs a command by name with JSON
 * argument text and answers text or an error, while the fake platform records every shortcut
 * registration, autostart value and opened path and can be made to fail on demand. The tests check
 * what update_settings puts in force, what it saves to the settings file and what it reports when
 * the trigger, autostart or the write fails. They also check what get_trigger_status answers after
 * each attempt, and the single settings-file-kept event sent when a file that does not parse is
 * replaced.
 */
#include <gtest/gtest.h>

#include "app/startup/back_end_startup.h"
#include "app_fixture.h"
#include "visibility_only_host.h"

namespace quill {
namespace {

using testing::AppFixture;
using testing::read_file;
using testing::write_file;

// A fresh folder answers twelve default members with the trigger "Control", and the file then
// written parses to exactly that answer.
TEST(SettingsCommands, FreshFolderAnswersDefaultsAndWritesTheFile)
{
    AppFixture app;
    auto answer = app.call("get_settings");
    ASSERT_TRUE(answer.has_value()) << answer.error();
    auto settings = Json::parse(*answer);
    EXPECT_EQ(settings["hotkey"], "Control");
    EXPECT_EQ(settings.size(), 12u);
    EXPECT_EQ(Json::parse(read_file(app.paths.settings)), settings);
}

TEST(SettingsCommands, UpdateAppliesAChangedTriggerThenAutostartThenSaves)
{
    AppFixture app;
    auto saved = app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Alt+Space","autostart":true}})");
    ASSERT_TRUE(saved.has_value()) << saved.error();
    // A successful update answers the JSON text null rather than the saved settings.
    EXPECT_EQ(*saved, "null");
    EXPECT_EQ(app.platform.calls().shortcuts_registered, std::vector<std::string> { "Ctrl+Alt+Space" });
    EXPECT_EQ(app.platform.calls().autostart, std::vector<bool> { true });
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["hotkey"], "Ctrl+Alt+Space");
    // The fake fires whatever combination is registered, so one trigger proves the new combination
    // is wired to the launcher.
    app.platform.press_registered_shortcut();
    EXPECT_EQ(app.triggers, 1);

    // The same trigger again leaves the registration alone but still applies autostart and saves.
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Alt+Space","max_results":3}})"));
    // The size stays 1 because the hotkey equals the one in force; the second request leaves
    // autostart out and the platform is still called, this time with false.
    EXPECT_EQ(app.platform.calls().shortcuts_registered.size(), 1u);
    EXPECT_EQ(app.platform.calls().autostart, (std::vector<bool> { true, false }));
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["max_results"], 3);
}

TEST(SettingsCommands, RefusedTriggerKeepsTheOneThatWorkedAndSavesEveryOtherMember)
{
    AppFixture app;
    // This first request puts Ctrl+Alt+Space in force, giving the refusal below a working
    // combination to fall back to.
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Alt+Space"}})"));

    // Ctrl+Nope fails to parse; the call answers only that error, yet the theme and max_results
    // from the same request reach the file, which keeps the working hotkey.
    auto invalid = app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Nope","theme":"dark","max_results":5}})");
    EXPECT_EQ(invalid.error(), "Invalid shortcut 'Ctrl+Nope': unknown key `Nope`");
    auto file = Json::parse(read_file(app.paths.settings));
    EXPECT_EQ(file["hotkey"], "Ctrl+Alt+Space");
    EXPECT_EQ(file["theme"], "dark");
    EXPECT_EQ(file["max_results"], 5);
    // The combination that worked is registered again and still shows the launcher.
    EXPECT_EQ(
        app.platform.calls().shortcuts_registered, (std::vector<std::string> { "Ctrl+Alt+Space", "Ctrl+Alt+Space" }));
    // Two entries, the first registration and its renewal after the refusal, and one press still
    // fires exactly one trigger.
    app.platform.press_registered_shortcut();
    EXPECT_EQ(app.triggers, 1);

    // The page goes on with the trigger in force: no new attempt, and the save works.
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Alt+Space","theme":"light"}})"));
    // No third registration: the request names the combination already in force.
    EXPECT_EQ(app.platform.calls().shortcuts_registered.size(), 2u);
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["theme"], "light");
}

TEST(SettingsCommands, TriggerThatCannotBeRegisteredIsTriedAgainWhileNoneIsInForce)
{
    AppFixture app;
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Alt+Space"}})"));
    // From here every registration fails with this text, including the attempt to put the previous
    // combination back.
    app.platform.shortcut_failure = "the combination is taken";

    // The previous combination cannot be taken back either: nothing is in force, the file keeps it.
    auto taken = app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+K","autostart":true}})");
    // The error is the fake's text after "Failed to register shortcut: "; the hotkey in the file
    // stays, while autostart true from the same request is applied and saved, after the false from
    // the first request.
    EXPECT_EQ(taken.error(), "Failed to register shortcut: the combination is taken");
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["hotkey"], "Ctrl+Alt+Space");
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["autostart"], true);
    EXPECT_EQ(app.platform.calls().autostart, (std::vector<bool> { false, true }));

    // Saving the file's text again must try again rather than report a trigger that is not in force.
    auto again = app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Alt+Space"}})");
    // The file already names Ctrl+Alt+Space, but nothing is in force, so the same text is
    // registered again and fails again instead of being skipped.
    EXPECT_EQ(again.error(), "Failed to register shortcut: the combination is taken");

    app.platform.shortcut_failure.reset();
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+K"}})"));
    // With the failure cleared the new combination registers and is saved.
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["hotkey"], "Ctrl+K");
}

// What the settings page reads beside the trigger control follows every attempt, wherever it came from.
TEST(SettingsCommands, TriggerStatusTellsWhatIsInForceAndWhyTheLastOneAskedForIsNot)
{
    // shortcut_taken makes the fake's failure count as a taken combination, so the report below
    // gives the reason "taken".
    AppFixture app("Ctrl+Alt+Space");
    app.platform.shortcut_failure = "held by another program";
    app.platform.shortcut_taken = true;
    ::testing::internal::CaptureStderr();
    // apply_initial_trigger writes its failure to stderr; the capture is discarded so it stays out
    // of the test output.
    apply_initial_trigger(*app.context);
    (void)::testing::internal::GetCapturedStderr();
    // in_force is null because the start-up attempt failed; refused holds the text asked for, the
    // reason and the full error text.
    EXPECT_EQ(app.call_json("get_trigger_status", Json::object()), Json::parse(R"({"in_force": null,
        "refused": {"hotkey": "Ctrl+Alt+Space", "reason": "taken",
                    "detail": "Failed to register shortcut: held by another program"}})"));

    app.platform.shortcut_failure.reset();
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+K"}})"));
    EXPECT_EQ(
        app.call_json("get_trigger_status", Json::object()), Json::parse(R"({"in_force": "Ctrl+K", "refused": null})"));

    // A refused save names the text asked for, while the one before stays in force.
    (void)app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Nope"}})");
    // A text that does not parse gives the reason "invalid", and the combination that worked stays
    // in in_force.
    EXPECT_EQ(app.call_json("get_trigger_status", Json::object()), Json::parse(R"({"in_force": "Ctrl+K",
        "refused": {"hotkey": "Ctrl+Nope", "reason": "invalid",
                    "detail": "Invalid shortcut 'Ctrl+Nope': unknown key `Nope`"}})"));
    // A save that leaves the trigger alone leaves the report alone too.
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+K","theme":"dark"}})"));
    // The earlier refusal is still reported, since this save repeats the trigger in force.
    EXPECT_EQ(app.call_json("get_trigger_status", Json::object())["refused"]["hotkey"], "Ctrl+Nope");

    app.platform.shortcut_failure = "the desktop declined";
    app.platform.shortcut_taken = false;
    (void)app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+J"}})");
    // With shortcut_taken false the same registration failure is reported as "refused" instead of
    // "taken".
    EXPECT_EQ(app.call_json("get_trigger_status", Json::object())["refused"]["reason"], "refused");

    // A trigger that is put in force clears the report.
    app.platform.shortcut_failure.reset();
    // A lone modifier such as Shift is put in force like the default Control, and success sets
    // refused back to null.
    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Shift"}})"));
    EXPECT_EQ(
        app.call_json("get_trigger_status", Json::object()), Json::parse(R"({"in_force": "Shift", "refused": null})"));
}

TEST(SettingsCommands, AutostartFailureIsOnlyReportedAndTheSaveGoesOn)
{
    AppFixture app;
    app.platform.autostart_failure = "no autostart folder";
    ::testing::internal::CaptureStderr();
    auto saved = app.call("update_settings", R"({"settings":{"autostart":true,"theme":"dark"}})");
    auto stderr_text = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(saved.has_value()) << saved.error();
    // The failure reaches stderr as one line prefixed "autostart enable failed: ", the call still
    // succeeds and the theme is saved.
    EXPECT_EQ(stderr_text, "autostart enable failed: no autostart folder\n");
    EXPECT_EQ(Json::parse(read_file(app.paths.settings))["theme"], "dark");
}

TEST(SettingsCommands, BadArgumentsAndUnwritableFileChangeNothing)
{
    AppFixture app;
    ASSERT_TRUE(app.call("get_settings"));
    auto before = read_file(app.paths.settings);
    // Each text is refused while its arguments are checked: settings missing, not an object, a
    // negative count, a fractional number and a number inside the item list.
    for (const char* arguments : { R"({})", R"({"settings":5})", R"({"settings":{"max_results":-1}})",
             R"({"settings":{"pinned_columns":9.5}})", R"({"settings":{"registered_items":[7]}})" }) {
        auto refused = app.call("update_settings", arguments);
        ASSERT_FALSE(refused.has_value()) << arguments;
        EXPECT_TRUE(refused.error().starts_with("invalid args `settings` for command `update_settings`: "))
            << refused.error();
    }
    // A refused request neither rewrites the file nor calls the platform's autostart.
    EXPECT_EQ(read_file(app.paths.settings), before);
    EXPECT_TRUE(app.platform.calls().autostart.empty());

    // A directory where the file should be: the save fails with the system's text.
    std::filesystem::remove(app.paths.settings);
    // A directory at the file's path makes the write itself fail, after arguments that pass the
    // checks.
    std::filesystem::create_directory(app.paths.settings);
    auto unwritable = app.call("update_settings", R"({"settings":{}})");
    ASSERT_FALSE(unwritable.has_value());
    EXPECT_TRUE(unwritable.error().starts_with("Failed to write settings: ")) << unwritable.error();
}

TEST(SettingsCommands, GetSettingsReportsAFileThatDoesNotParse)
{
    AppFixture app;
    // A duplicated member is refused rather than the last one winning, and the read leaves the
    // file as it was.
    write_file(app.paths.settings, "{\"hotkey\": \"Alt\",\n \"hotkey\": \"Shift\"}");
    auto refused = app.call("get_settings");
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().starts_with("Failed to parse settings: duplicate field `hotkey`")) << refused.error();
    EXPECT_EQ(read_file(app.paths.settings), "{\"hotkey\": \"Alt\",\n \"hotkey\": \"Shift\"}");
}

TEST(SettingsCommands, OpenSettingsFileUsesTheDefaultHandler)
{
    AppFixture app;
    ASSERT_TRUE(app.call("open_settings_file"));
    // The settings path is handed to the platform's opener; a failing opener's text follows
    // "Failed to open settings file: ".
    EXPECT_EQ(app.platform.calls().opened, std::vector<std::filesystem::path> { app.paths.settings });
    app.platform.open_failure = "no application knows .json files";
    EXPECT_EQ(app.call("open_settings_file").error(), "Failed to open settings file: no application knows .json files");
}

TEST(SettingsCommands, PagesHearOnceWhereAnUnreadableFileWasKept)
{
    AppFixture app;
    testing::VisibilityOnlyHost host;
    // Events the pages are sent are recorded only when a window host is set in the context.
    app.context->windows = &host;
    const std::string damaged = "{\"hotkey\": \"Ctrl+\xff\"";
    write_file(app.paths.settings, damaged);

    // Even a save whose trigger is refused replaces the file, so the pages must hear of the copy.
    auto refused = app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Nope"}})");
    // The trigger is refused, yet the file is still replaced.
    ASSERT_FALSE(refused);
    // One event, whose copy member names a file beside the settings file holding the unreadable
    // text byte for byte.
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].first, "settings-file-kept");
    std::filesystem::path copy = host.events[0].second["copy"].get<std::string>();
    EXPECT_EQ(copy.parent_path(), app.paths.settings.parent_path());
    EXPECT_EQ(read_file(copy), damaged);

    ASSERT_TRUE(app.call("update_settings", R"({"settings":{"hotkey":"Ctrl+Alt+Space"}})"));
    // The file written by the refused save now parses, so no further event follows.
    EXPECT_EQ(host.events.size(), 1u) << "the file now reads; nothing more to tell";
}

} // namespace
} // namespace quill
