#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/scan/exclusion_patterns.h"
#include "core/scan/name_filter.h"

namespace quill::scan {
namespace {

TEST(NameFilter, SkipWordsAnywhereInTheWholeNameInAnyCase)
{
    const char* auxiliary[] = { "unins000.exe", "Setup.exe", "MyAppUpdater.exe", "msedgewebview2.exe", "INSTALLER.EXE",
        "CrashReporter.exe", "GoogleUpdateHelper", "steamservice.exe", "dbus-daemon", "node-worker", "java-runtime",
        "createdump.exe", "vcredist_x64.exe", "VC_Redist.x86.exe",
        "app.setup", // the extension counts too
        "ÜNINSTALL.EXE" };
    for (const char* name : auxiliary)
        EXPECT_TRUE(is_auxiliary_program_name(name)) << name;

    const char* programs[] = { "notepad.exe", "Code.exe", "firefox", "Über Setzer.exe", "up-date.exe", "",
        "ＳＥＴＵＰ.exe", // fullwidth letters lower to fullwidth letters, not to the skip word
        "SERVİCE.exe" }; // the dotted capital I lowers to "i" plus a combining dot
    for (const char* name : programs)
        EXPECT_FALSE(is_auxiliary_program_name(name)) << name;
}

TEST(ExclusionPatterns, EveryPatternShape)
{
    struct Case {
        std::string pattern;
        std::string name;
        std::string path;
        bool excluded;
    };
    const Case cases[] = {
        // A whole display name, in any letter case.
        { "Notepad", "notepad", "C:\\Windows\\notepad.exe", true },
        { "Notepad", "Notepad++", "C:\\Apps\\notepad++.exe", false },
        // A whole path when the pattern holds a slash, a backslash or a colon; slashes are one kind.
        { "c:/tools/app.exe", "App", "C:\\Tools\\App.exe", true },
        { "C:\\Tools\\App.exe", "App", "c:/tools/app.exe", true },
        { "c:/tools/app.exe", "App", "C:\\Tools\\App2.exe", false },
        { "/opt/app/run", "run", "/opt/app/run", true },
        { "c:", "c:", "C:\\c.exe", false }, // a colon makes it a path, never a name
        // Trailing star: the start of the name or the path.
        { "c:\\tools\\*", "Convert", "C:\\Tools\\convert.exe", true },
        { "c:/tools/*", "Convert", "C:\\Toolbox\\convert.exe", false },
        { "Microsoft*", "Microsoft Edge", "C:\\edge.exe", true },
        // Leading star: the end of either; "*" alone matches everything.
        { "*.cmd", "Build", "C:\\build.cmd", true },
        { "*edge", "Microsoft Edge", "C:\\msedge.exe", true },
        { "*edge", "Edge Browser", "C:\\msedge.exe", false },
        { "*", "", "", true },
        // Star at both ends: anywhere within either; "**" matches everything.
        { "*updater*", "Helper", "C:\\Apps\\MyUpdater\\run.exe", true },
        { "*UPDATER*", "Auto Updater Pro", "C:\\aup.exe", true },
        { "*updater*", "Update", "C:\\upd.exe", false },
        { "**", "anything", "C:\\x.exe", true },
        { "*setup", "Setup Wizard", "C:\\wizard.exe", false },
        // A star anywhere else is a plain character.
        { "Not*pad", "Notepad", "C:\\Notepad.exe", false },
        { "Not*pad", "not*pad", "C:\\x.exe", true },
        // An empty pattern names only the empty name.
        { "", "Notepad", "C:\\notepad.exe", false },
        { "", "", "C:\\unnamed.exe", true },
        // Lower-casing is Unicode's.
        { "ÜBERSETZER", "übersetzer", "C:\\u.exe", true },
    };
    for (const auto& [pattern, name, path, excluded] : cases) {
        std::vector<std::string> patterns { pattern };
        EXPECT_EQ(matches_exclusion_pattern(name, path, patterns), excluded)
            << "pattern '" << pattern << "', name '" << name << "', path '" << path << "'";
    }
}

TEST(ExclusionPatterns, AnyPatternOfTheListExcludes)
{
    std::vector<std::string> patterns { "Notepad", "*updater*", "c:/tools/*" };
    EXPECT_TRUE(matches_exclusion_pattern("Tool", "C:\\Tools\\tool.exe", patterns));
    EXPECT_TRUE(matches_exclusion_pattern("notepad", "D:\\n.exe", patterns));
    EXPECT_FALSE(matches_exclusion_pattern("Paint", "C:\\Paint\\paint.exe", patterns));
    EXPECT_FALSE(matches_exclusion_pattern("", "C:\\x.exe", std::vector<std::string> {}));
}

} // namespace
} // namespace quill::scan
