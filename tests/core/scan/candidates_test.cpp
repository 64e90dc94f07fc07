#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/scan/candidates.h"
#include "core/scan/program_name.h"
#include "core/scan/program_shortcut.h"
#include "core/text/path_text.h"
#include "platform/fake/fake_platform.h"

namespace quill::scan {
namespace {

namespace fs = std::filesystem;

TEST(ProgramName, StemPrefixedByADifferentlyNamedParent)
{
    struct Case {
        std::string program; // UTF-8, or (POSIX only) bytes that are no text
        std::string name;
    };
    const Case cases[] = {
        { "/games/Tool/run.exe", "Tool\\run" },
        { "/apps/Foo/foo.exe", "foo" }, // the stem as written, whatever case the directory has
        { "/apps/FOO/Foo.EXE", "Foo" },
        { "/apps/bin/tool.exe", "bin\\tool" }, // Windows programs keep the Windows rule everywhere
        // Native programs: a folder that only stores programs names nothing, and the dot is part
        // of the name.
        { "/usr/bin/gimp", "gimp" },
        { "/usr/bin/ls", "ls" },
        { "/usr/bin/vim.basic", "vim.basic" },
        { "/usr/bin/python3.11", "python3.11" },
        { "/usr/sbin/fdisk", "fdisk" },
        { "/usr/games/sl", "sl" },
        { "/usr/libexec/fwupd/fwupdtool", "fwupd/fwupdtool" },
        { "/usr/libexec/tool", "tool" },
        { "/usr/local/bin/tool", "tool" },
        { "/bin/sh", "sh" },
        { "/opt/VSCodium/bin/codium", "VSCodium/codium" },
        { "/opt/zoom/bin/zoom", "zoom" },
        { "/opt/bin/tool", "tool" }, // "opt" itself is no product
        { "/opt/google/chrome/chrome", "chrome" },
        { "/opt/Tor/Browser/start-tor-browser", "Browser/start-tor-browser" },
        { "/home/me/tools/deploy.sh", "tools/deploy.sh" },
        { "/home/me/Bin/tool", "Bin/tool" }, // folder names are matched as the file system does, exactly
        { "/apps/Übung/übung.exe", "Übung\\übung" }, // only ASCII letters compare without case
        { "/apps/My App/My App.exe", "My App" },
        { "/apps/x/tool.v2.exe", "x\\tool.v2" },
        { "/apps/x/archive.tar.gz", "x/archive.tar.gz" },
#ifndef _WIN32
        // A Windows path is always UTF-16; only POSIX paths can be bytes that are no text.
        { "/apps/\xff/\xfe.exe", "\uFFFD\\\uFFFD.exe" }, // a stem that is no text gives the whole name
#endif
        { "run.exe", "run" },
        { "./run.exe", "run" },
    };
    for (const auto& [program, name] : cases)
        EXPECT_EQ(name_from_path(path_from_text(program)), name) << program;
    // Without a version resource (this file is no program image) the path decides.
    EXPECT_EQ(program_display_name("/nowhere/Tool/run.exe"), "Tool\\run");
}

class CandidatesTest : public ::testing::Test {
protected:
    void shortcut(const fs::path& file, std::string display_name, std::string program, std::string opens = {})
    {
        if (opens.empty())
            opens = program;
        platform_.shortcuts[file] = ShortcutTarget { std::move(display_name), std::move(program), std::move(opens) };
    }

    std::vector<Candidate> find(const std::vector<fs::path>& files) { return find_candidates(platform_, files); }

    FakePlatform platform_;
};

TEST_F(CandidatesTest, OneCandidatePerProgramNamedByWhicheverCameFirst)
{
    shortcut("/menu/App.lnk", "App Launcher", "/apps/App/App.exe");
    shortcut("/menu/Other/app.lnk", "Second Shortcut", "/APPS/app/APP.EXE");

    EXPECT_EQ(find({ "/menu/App.lnk", "/apps/App/App.exe", "/menu/Other/app.lnk" }),
        (std::vector<Candidate> { { "App Launcher", "/apps/App/App.exe", "/apps/App/App.exe" } }));
    EXPECT_EQ(find({ "/apps/App/App.exe", "/menu/App.lnk" }),
        (std::vector<Candidate> { { "App", "/apps/App/App.exe", "/apps/App/App.exe" } }));
}

TEST_F(CandidatesTest, ShortcutsThatStartOneProgramDifferentlyAreDistinct)
{
    platform_.shortcuts["/menu/writer.desktop"]
        = { "Writer", "/opt/office/soffice", "/menu/writer.desktop", "/opt/office/soffice\n--writer" };
    platform_.shortcuts["/menu/calc.desktop"]
        = { "Calc", "/opt/office/soffice", "/menu/calc.desktop", "/opt/office/soffice\n--calc" };
    platform_.shortcuts["/menu/Calc Copy.desktop"]
        = { "Calc Copy", "/opt/office/soffice", "/menu/Calc Copy.desktop", "/OPT/office/soffice\n--CALC" };
    auto found = find({ "/menu/writer.desktop", "/menu/calc.desktop", "/menu/Calc Copy.desktop" });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "Writer");
    EXPECT_EQ(found[1].name, "Calc");
}

TEST_F(CandidatesTest, AShortcutsItemOpensWhatTheShortcutSaysAndIsKeyedByItsProgram)
{
    // As on desktops where the entry itself is what gets opened.
    shortcut("/share/applications/editor.desktop", "Text Editor", "/usr/bin/editor.exe",
        "/share/applications/editor.desktop");
    EXPECT_EQ(find({ "/share/applications/editor.desktop", "/usr/bin/editor.exe" }),
        (std::vector<Candidate> { { "Text Editor", "/share/applications/editor.desktop",
            "/share/applications/editor.desktop", "/usr/bin/editor.exe\neditor.exe" } }));
}

TEST_F(CandidatesTest, AWindowsLinksItemOpensItsProgramWhateverElseTheLinkCarries)
{
    // A link is never what the item opens: two links to one program give one item, and the
    // program is found again when the catalogue is scanned for it directly.
    shortcut("/menu/Editor.lnk", "Text Editor", "/apps/Editor/editor.exe", "/menu/Editor.lnk");
    shortcut("/menu/Tools/Editor (2).lnk", "Editor Again", "/apps/Editor/editor.exe", "/menu/Tools/Editor (2).lnk");
    EXPECT_EQ(find({ "/menu/Editor.lnk", "/menu/Tools/Editor (2).lnk", "/apps/Editor/editor.exe" }),
        (std::vector<Candidate> { { "Text Editor", "/apps/Editor/editor.exe", "/apps/Editor/editor.exe" } }));
}

TEST_F(CandidatesTest, AuxiliaryProgramsNonProgramShortcutsAndOtherFilesAreLeftOut)
{
    shortcut("/menu/Uninstall.lnk", "Uninstall App", "/apps/App/unins000.exe");
    shortcut("/menu/Updater.lnk", "App", "/apps/App/AppUpdater.exe");
    shortcut("/menu/Readme.lnk", "Readme", "/apps/App/readme.exe");
    EXPECT_FALSE(resolve_program_shortcut(platform_, "/menu/Uninstall.lnk"));
    EXPECT_TRUE(resolve_program_shortcut(platform_, "/menu/Readme.lnk"));

    // "/menu/Manual.lnk" leads nowhere the platform calls a program.
    EXPECT_EQ(find({ "/menu/Uninstall.lnk", "/menu/Updater.lnk", "/menu/Manual.lnk", "/apps/App/Setup.exe",
                  "/apps/App/notes.txt", "/apps/App/LICENSE", "/menu/Readme.lnk" }),
        (std::vector<Candidate> { { "Readme", "/apps/App/readme.exe", "/apps/App/readme.exe" } }));
}

// The skip words name Windows installers and updaters; Linux applications carry such words in
// their program's name (ibus-setup, update-manager, mintinstall), and their menu entries say
// themselves whether they are shown.
TEST_F(CandidatesTest, SkipWordsLeaveOutWindowsLinksButNotMenuEntries)
{
    platform_.native_programs = { "/usr/bin/ibus-setup", "/usr/bin/update-manager" };
    platform_.shortcuts["/apps/ibus-setup.desktop"]
        = { "IBus の設定", "/usr/bin/ibus-setup", "/apps/ibus-setup.desktop", "/usr/bin/ibus-setup" };
    platform_.shortcuts["/apps/update-manager.desktop"]
        = { "Software Updater", "/usr/bin/update-manager", "/apps/update-manager.desktop" };
    shortcut("/menu/Setup.lnk", "Set Up", "/apps/App/setup.exe");
    shortcut("/menu/UPDATE.LNK", "App", "/apps/App/AppUpdater.exe");

    std::vector<std::string> names;
    for (const auto& candidate : find({ "/apps/ibus-setup.desktop", "/menu/Setup.lnk", "/usr/bin/ibus-setup",
             "/apps/update-manager.desktop", "/menu/UPDATE.LNK", "/usr/bin/update-manager" }))
        names.push_back(candidate.name);
    EXPECT_EQ(names, (std::vector<std::string> { "IBus の設定", "Software Updater" }));
}

// Menu entries open themselves (not their program, as Windows shortcuts do): the entry and the
// program file it starts are one program, and the entry stands for it wherever the walk met either.
TEST_F(CandidatesTest, AMenuEntryStandsForTheProgramItStartsWithNothingAdded)
{
    platform_.native_programs
        = { "/nowhere/bin/browser", "/nowhere/bin/office", "/nowhere/bin/vim", "/nowhere/bin/vim.basic" };
    platform_.shortcuts["/apps/browser.desktop"] = { "Web Browser", "/nowhere/bin/browser", "/apps/browser.desktop" };
    platform_.shortcuts["/apps/vim.desktop"] = { "Vim", "/nowhere/bin/vim", "/apps/vim.desktop", "/nowhere/bin/vim" };
    platform_.shortcuts["/apps/writer.desktop"]
        = { "Writer", "/nowhere/bin/office", "/apps/writer.desktop", "/nowhere/bin/office\n--writer" };

    auto found = find({ "/nowhere/bin/browser", "/nowhere/bin/office", "/nowhere/bin/vim", "/nowhere/bin/vim.basic",
        "/apps/browser.desktop", "/apps/vim.desktop", "/apps/writer.desktop" });
    std::vector<std::string> names;
    for (const auto& candidate : found)
        names.push_back(candidate.name);
    // The office program stays: its entry starts it as something more specific. vim.basic is its
    // own file here (the fake file system has no links), so it stays too.
    EXPECT_EQ(names, (std::vector<std::string> { "office", "vim.basic", "Web Browser", "Vim", "Writer" }));
    EXPECT_EQ(found[2].path, "/apps/browser.desktop");
    EXPECT_EQ(found[2].twin_key, "/nowhere/bin/browser\nbrowser"); // no such file here: the path as it is
    EXPECT_EQ(found[4].twin_key, "") << "an entry with arguments of its own has no twin";
}

TEST_F(CandidatesTest, CandidatesWhoseTwinIsCataloguedAreDropped)
{
    std::vector<Candidate> candidates { { "Web Browser", "/apps/browser.lnk", "/apps/browser.lnk", "/b\nb" },
        { "tool", "/usr/bin/tool", "/usr/bin/tool", "/t\nt" }, { "Tool.exe", "/w/Tool.exe", "/w/Tool.exe", "" } };
    drop_catalogued_twins(candidates, { "/b\nb", "" });
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].name, "tool");
    EXPECT_EQ(candidates[1].name, "Tool.exe") << "no key, no twin";
}

TEST_F(CandidatesTest, AProgramPathThatIsNoTextIsStoredWithReplacementsButReadAsItIs)
{
#ifdef _WIN32
    // A Windows path is not text when it holds an unpaired surrogate.
    const fs::path program = std::wstring(L"/apps/Caf") + wchar_t(0xD800) + L"/caf" + wchar_t(0xD800) + L".exe";
    const fs::path same_as_text = L"/apps/Caf\uFFFD/caf\uFFFD.exe";
#else
    const fs::path program = "/apps/Caf\xe9/caf\xe9.exe";
    const fs::path same_as_text = "/apps/Caf\xef\xbf\xbd/caf\xef\xbf\xbd.exe";
#endif
    auto found = find({ program, same_as_text });
    ASSERT_EQ(found.size(), 1u); // both paths read the same as text, so they count as one program
    EXPECT_EQ(found[0].path, "/apps/Caf\uFFFD/caf\uFFFD.exe");
    EXPECT_EQ(found[0].name, "Caf\uFFFD\\caf\uFFFD.exe");
    EXPECT_EQ(found[0].file, program);
}

} // namespace
} // namespace quill::scan
