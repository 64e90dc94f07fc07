/*
 * Runs start_back_end against a fake platform whose executable sits in a temporary data folder and
 * whose legacy_dir is a second one. The tests check what a first start makes there, how the
 * debug_log, hotkey and autostart settings are applied or fall back to their defaults, when the
 * legacy catalogue and icons are copied, and which failures stop start-up. A last test applies the
 * initial trigger by hand on a started state.
 */
#include <regex>

#include <gtest/gtest.h>

#include "app/startup/back_end_startup.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

struct Startup : ::testing::Test {
    TempDir data;
    TempDir legacy;
    FakePlatform platform;
    void SetUp() override
    {
        platform.executable = data / "quillmere";
        platform.legacy_dir = legacy.path();
    }
};

TEST_F(Startup, FreshFolderGetsIconsCatalogueAndTheDefaultTrigger)
{
    auto started = start_back_end(platform);
    ASSERT_TRUE(started.has_value()) << started.error();
    EXPECT_TRUE(std::filesystem::is_directory(data / "icons"));
    EXPECT_TRUE(std::filesystem::exists(data / "launcher.db"));
    // The lock yields a guard over an optional trigger text: the first dereference gives the
    // optional, the second the text.
    EXPECT_EQ(**started->state->hotkey.lock(), "Control");
    EXPECT_EQ(platform.calls().autostart, std::vector<bool> { false });
    // With no settings file, no debug log is started and no settings file is written here.
    EXPECT_FALSE(std::filesystem::exists(data / "debug.log"));
    EXPECT_FALSE(std::filesystem::exists(data / "settings.json")) << "only the later settings load writes it";
}

TEST_F(Startup, SettingsFlagsDriveTheLogTriggerAndAutostart)
{
    write_file(data / "settings.json", R"({"debug_log": true, "hotkey": "Alt", "autostart": true})");
    write_file(data / "debug.log", "previous run\n");
    auto started = start_back_end(platform);
    ASSERT_TRUE(started.has_value()) << started.error();
    EXPECT_EQ(**started->state->hotkey.lock(), "Alt");
    EXPECT_EQ(platform.calls().autostart, std::vector<bool> { true });
    // The whole file must match one time-stamped start line, so the "previous run" text is gone:
    // the log is started afresh.
    EXPECT_TRUE(std::regex_match(
        read_file(data / "debug.log"), std::regex(R"(\[\d\d:\d\d:\d\d\.\d\d\d\] === App starting ===\n)")));
}

TEST_F(Startup, FlagsOfTheWrongTypeOrABrokenFileFallBackToDefaults)
{
    for (const char* text : { R"({"hotkey": 5, "autostart": "yes", "debug_log": 1})", "{not json" }) {
        write_file(data / "settings.json", text);
        auto started = start_back_end(platform);
        ASSERT_TRUE(started.has_value()) << started.error();
        EXPECT_EQ(**started->state->hotkey.lock(), "Control") << text;
        // back() is used because the same fake records the autostart calls of both rounds.
        EXPECT_EQ(platform.calls().autostart.back(), false) << text;
        EXPECT_FALSE(std::filesystem::exists(data / "debug.log")) << text;
    }
}

TEST_F(Startup, LegacyCatalogueIsUsedOnlyWhenTheFolderHasNone)
{
    {
        FakePlatform elsewhere;
        TempDir old_release;
        elsewhere.executable = old_release / "quillmere";
        // A start in another folder makes a real catalogue, which is then copied into the legacy
        // folder as lancher.db.
        ASSERT_TRUE(start_back_end(elsewhere).has_value());
        std::filesystem::copy_file(old_release / "launcher.db", legacy / "lancher.db");
    }
    std::filesystem::create_directory(legacy / "icons");
    write_file(legacy / "icons" / "x.png", "icon");

    // The data folder has no launcher.db yet, so the legacy catalogue and its icons are copied in.
    ASSERT_TRUE(start_back_end(platform).has_value());
    EXPECT_EQ(read_file(data / "launcher.db"), read_file(legacy / "lancher.db"));
    EXPECT_EQ(read_file(data / "icons" / "x.png"), "icon");

    // With a catalogue in place the legacy folder is not looked at, not even for icons.
    write_file(legacy / "icons" / "y.png", "later icon");
    ASSERT_TRUE(start_back_end(platform).has_value());
    // launcher.db already exists, so the icon added later is not copied.
    EXPECT_FALSE(std::filesystem::exists(data / "icons" / "y.png"));
}

TEST_F(Startup, ACatalogueThatIsNotADatabaseStopsStartUp)
{
    write_file(data / "launcher.db", "just some text, not a database\n");
    auto started = start_back_end(platform);
    ASSERT_FALSE(started.has_value());
    EXPECT_TRUE(started.error().starts_with("Failed to initialize database: ")) << started.error();
    // Start-up fails with the database error and leaves the text file as it was.
    EXPECT_EQ(read_file(data / "launcher.db"), "just some text, not a database\n");
}

TEST_F(Startup, AFolderWhereNothingCanBeCreatedStopsStartUp)
{
    // The program's "folder" is a plain file, so neither icons nor a catalogue can be made there.
    write_file(data / "blocker", "");
    platform.executable = data / "blocker" / "quillmere";
    auto started = start_back_end(platform);
    ASSERT_FALSE(started.has_value());
    // The failure is reported by the database step, with the same prefix as a file that is not a
    // database.
    EXPECT_TRUE(started.error().starts_with("Failed to initialize database: ")) << started.error();
}

TEST_F(Startup, InitialTriggerFailureIsReportedAndLeavesNoTriggerInForce)
{
    write_file(data / "settings.json", R"({"hotkey": "Ctrl+Alt+Space"})");
    auto started = start_back_end(platform);
    ASSERT_TRUE(started.has_value());
    platform.shortcut_failure = "taken by another program";
    TriggerMode mode;
    // A context is built over the started state with a callback that does nothing, just enough for
    // apply_initial_trigger.
    AppContext context { *started->state, platform, mode, [] {} };
    ::testing::internal::CaptureStderr();
    apply_initial_trigger(context);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
        "Failed to apply initial hotkey: Failed to register shortcut: taken by another program\n");
    // The failed registration clears the optional hotkey, so no trigger is in force.
    EXPECT_FALSE(started->state->hotkey.lock()->has_value());
}

} // namespace
} // namespace quill
