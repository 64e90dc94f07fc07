/*
 * Tests three launching rules through their results. The first is how arguments are quoted into a
 * Windows command line. The second is how a table of recent launches reports elapsed time and
 * drops old entries. The third is how a launch key is derived from a path, with shortcuts resolved
 * through a fake platform's table.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/launching/launch_key.h"
#include "core/launching/recent_launches.h"
#include "core/launching/windows_command_line.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dir.h"

namespace quill::testing {
namespace {

using namespace std::chrono_literals;
using launching::quote_windows_argument;

// Backslashes are doubled only before a quote, and that includes the closing quote added around an
// argument. So "C:\my dir\" ends in two backslashes, while the unquoted "C:\dir\" keeps one. In
// a\"b the one backslash becomes two, followed by an escaped quote. An empty argument becomes ""
// so that it still counts as an argument. always_quote puts quotes around text with no spaces,
// such as a path containing &.
TEST(WindowsCommandLine, QuotesTheWayTheRuntimeSplitsItBack)
{
    struct Case {
        std::string argument;
        bool always_quote;
        std::string written;
    };
    const std::vector<Case> cases {
        { "", false, R"("")" },
        { "plain", false, "plain" },
        { "two words", false, R"("two words")" },
        { "tab\there", false, "\"tab\there\"" },
        { R"(C:\Apps\A&B.exe)", true, R"("C:\Apps\A&B.exe")" },
        { R"(C:\dir\)", false, R"(C:\dir\)" }, // backslashes before no quote stay as they are
        { R"(C:\my dir\)", false, R"("C:\my dir\\")" }, // ...but not before the closing quote
        { R"(say "hi")", false, R"("say \"hi\"")" },
        { R"(a\"b)", false, R"(a\\\"b)" },
        { R"(%PATH%^|<>)", true, R"("%PATH%^|<>")" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote_windows_argument(c.argument, c.always_quote), c.written) << c.argument;

    const std::vector<std::string> open_folder { "explorer", R"(C:\Users\a b)" };
    EXPECT_EQ(launching::windows_command_line(open_folder), R"(explorer "C:\Users\a b")");
    // With the flag set, only the path holding & is quoted here; cmd, /C and start are written
    // bare, and the empty argument is still "".
    const std::vector<std::string> start { "cmd", "/C", "start", "", R"(C:\x&y.exe)" };
    EXPECT_EQ(launching::windows_command_line(start, true), R"(cmd /C start "" "C:\x&y.exe")");
}

// Age is counted in whole seconds. Below five, the exact elapsed duration comes back; from five
// on, nullopt. Each lookup changes the table passed to it: any entry, not just the one asked for,
// is removed once its whole-second age reaches ten. So old.exe, one second older, is kept at 5 s
// (6 s old) and removed at 9 s (10 s old).
TEST(RecentLaunches, SuppressesBelowFiveWholeSecondsAndForgetsAtTen)
{
    const auto start = std::chrono::steady_clock::time_point {} + 1h;
    launching::RecentLaunches launches { { "app.exe", start }, { "old.exe", start - 1s } };

    auto at = [&](auto elapsed) { return launching::recent_launch_of(launches, "app.exe", start + elapsed); };
    EXPECT_EQ(at(999ms), 999ms);
    EXPECT_EQ(at(4999ms), 4999ms); // four whole seconds
    EXPECT_EQ(at(5s), std::nullopt);
    EXPECT_TRUE(launches.contains("app.exe")); // kept until ten whole seconds have passed
    EXPECT_TRUE(launches.contains("old.exe")); // 6 s old
    EXPECT_EQ(at(9s), std::nullopt);
    EXPECT_FALSE(launches.contains("old.exe")); // 10 whole seconds old: purged
    EXPECT_TRUE(launches.contains("app.exe"));
    EXPECT_EQ(at(10s), std::nullopt);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(launching::recent_launch_of(launches, "never.exe", start), std::nullopt);
}

// A shortcut gives the lower-cased file name of a program it points to that exists on disk:
// Editor.lnk points to App.EXE, which gives app.exe. Readme.lnk has no entry in the fake table,
// and Setup Helper.lnk points to setup.exe, which was never written. Web App.lnk carries an extra
// field with arguments. All three keep their own lower-cased names.
TEST(LaunchKey, IsTheLowerCasedFileNameOfWhatActuallyRuns)
{
    TempDir dir;
    write_file(dir / "App.EXE", "MZ");
    write_file(dir / "Setup Helper.lnk", "");
    write_file(dir / "Editor.lnk", "");
    write_file(dir / "Readme.lnk", "");
    FakePlatform platform;
    platform.shortcuts[dir / "Editor.lnk"] = { "Editor", (dir / "App.EXE").string(), (dir / "App.EXE").string() };
    platform.shortcuts[dir / "Setup Helper.lnk"] = { "Setup", (dir / "setup.exe").string(), "" };
    write_file(dir / "Web App.lnk", "");
    const auto app = (dir / "App.EXE").string();
    platform.shortcuts[dir / "Web App.lnk"] = { "Web App", app, (dir / "Web App.lnk").string(), app + "\n--app-id=x" };

    EXPECT_EQ(launching::launch_key(platform, (dir / "App.EXE").string()), "app.exe");
    EXPECT_EQ(launching::launch_key(platform, (dir / "Editor.lnk").string()), "app.exe");
    // Shortcuts that lead to no usable program (a document, an uninstaller) are known by their own name.
    EXPECT_EQ(launching::launch_key(platform, (dir / "Readme.lnk").string()), "readme.lnk");
    EXPECT_EQ(launching::launch_key(platform, (dir / "Setup Helper.lnk").string()), "setup helper.lnk");
    // A shortcut that passes its program arguments is an item of its own, not that program.
    EXPECT_EQ(launching::launch_key(platform, (dir / "Web App.lnk").string()), "web app.lnk");
    // Lower-casing covers non-ASCII letters too: É becomes é.
    EXPECT_EQ(launching::launch_key(platform, "/opt/ÉDITEUR.EXE"), "éditeur.exe");
    EXPECT_EQ(launching::launch_key(platform, ""), "");
    // A path ending in a separator has no file name, so its key is empty, as for the empty path.
    EXPECT_EQ(launching::launch_key(platform, "/opt/tools/"), "");
}

} // namespace
} // namespace quill::testing
