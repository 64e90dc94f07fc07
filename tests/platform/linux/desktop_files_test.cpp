/*
 * Tests the Linux platform's handling of desktop entries and executables through the Platform
 * interface that make_linux_platform returns. classify_file sorts a path into Program, Shortcut or
 * Other. resolve_shortcut turns an entry into a display name, the program it starts and the entry
 * path it opens. start_menu_paths finds the system and user application folders. The
 * DesktopEntries fixture sets PATH, the locale variables and XDG_CURRENT_DESKTOP through a
 * ScopedEnvironment member, and each test changes only the variables it needs on top of that
 * baseline. Fixture entries come from the source tree, entry_file writes small entries into a
 * temporary folder, and the last test walks whatever entries the machine has installed.
 */
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/linux_platform.h"
#include "support/scoped_environment.h"
#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TempDir;
using testing::write_file;
using testing::write_file_with_mode;

fs::path fixture(const std::string& name)
{
    // Fixture entries are kept in tests/fixtures/desktop under the source tree, and the resolve
    // test asserts that each one is a regular file before it reads it.
    return testing::source_tree_path("tests/fixtures/desktop") / name;
}

// A directory holding the program the fixtures run, put first on PATH, with the system's
// programs (env, sh, bash) after it. Names come out untranslated unless a test says otherwise.
class DesktopEntries : public ::testing::Test {
protected:
    DesktopEntries()
    {
        // The fake program is called quill-fixture-tool so that entries can start it by bare name,
        // and tool holds its full path, which is what resolve_shortcut is expected to report.
        tool = (tools / "quill-fixture-tool").string();
        // It has to be executable for the PATH lookup to find it; the lookup test shows that a
        // non-executable copy with the same name is passed over.
        write_file_with_mode(tool, "#!/bin/sh\nexit 0\n", testing::kExecutableMode);
        // The tool folder comes first so that bare names find the fixture program. LC_ALL=C with
        // LC_MESSAGES and LANG unset gives untranslated names, and with XDG_CURRENT_DESKTOP unset,
        // desktop-specific visibility does not depend on the host session.
        environment.set("PATH", tools.path().string() + ":/usr/bin:/bin")
            .set("LC_ALL", "C")
            .set("LC_MESSAGES", std::nullopt)
            .set("LANG", std::nullopt)
            .set("XDG_CURRENT_DESKTOP", std::nullopt);
    }

    fs::path entry_file(const std::string& name, const std::string& exec)
    {
        auto file = entries / name;
        // Writes a minimal Application entry whose Name is the file name, so a result shows which
        // entry it came from. exec goes in verbatim after Exec=, including any quotes, wrappers or
        // field codes.
        write_file(file, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n");
        return file;
    }

    TempDir tools;
    TempDir entries;
    std::string tool;
    ScopedEnvironment environment;
    // Every test uses this one instance. Variables changed after it is built still change its
    // results, as the locale and desktop tests show.
    std::unique_ptr<Platform> platform = make_linux_platform({});
};

// Classification goes by content as well as name. An ELF or shebang script also needs the execute
// bit, while .exe counts in any case even with junk content. Only a lowercase .desktop regular
// file is a Shortcut, and directories, FIFOs, dangling links and absent paths are Other.
TEST_F(DesktopEntries, ClassifiesProgramsAndEntriesByContentAndName)
{
    TempDir dir;
    // Copies of /bin/true supply a real ELF image whose mode the test can change without touching
    // the system file.
    fs::copy_file("/bin/true", dir / "elf");
    fs::permissions(dir / "elf", testing::kExecutableMode);
    fs::copy_file("/bin/true", dir / "elf-not-executable");
    fs::permissions(dir / "elf-not-executable", testing::kPlainFileMode);
    // link-to-elf is expected to classify as its target, a Program, while dangling points at
    // nothing and is Other.
    fs::create_symlink(dir / "elf", dir / "link-to-elf");
    fs::create_symlink(dir / "missing", dir / "dangling");
    write_file_with_mode(dir / "script", "#!/bin/sh\necho hi\n", fs::perms::owner_exec | fs::perms::owner_read);
    // Executable text without a #! line, a lone '#' and an empty file are all expected to be
    // Other, so the execute bit alone does not make a Program.
    write_file_with_mode(dir / "executable-text", "echo hi\n", testing::kExecutableMode);
    write_file_with_mode(dir / "one-byte", "#", testing::kExecutableMode);
    write_file_with_mode(dir / "empty", "", testing::kExecutableMode);
    // tool.exe holds no PE image and is still expected to be a Program, and TOOL.EXE is too, so
    // the .exe suffix is matched regardless of case and content.
    write_file_with_mode(dir / "tool.exe", "not really a PE image", testing::kPlainFileMode);
    write_file_with_mode(dir / "TOOL.EXE", "", testing::kPlainFileMode);
    write_file_with_mode(dir / "app.desktop", "anything", testing::kPlainFileMode);
    // app.DESKTOP is expected to be Other: only the lowercase suffix marks a Shortcut, and its
    // shebang does not make it a Program with a plain file mode.
    write_file_with_mode(dir / "app.DESKTOP", "#!/bin/sh\n", testing::kPlainFileMode);
    fs::create_directory(dir / "folder.desktop");
    fs::create_directory(dir / "folder.exe");
    // FIFOs are expected to be Other even with a matching suffix, and the 0755 mode on pipe shows
    // that the execute bit does not count for them.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe.desktop").c_str(), 0644), 0);

    const std::map<std::string, FileRole> expected {
        { "elf", FileRole::Program },
        { "elf-not-executable", FileRole::Other },
        { "link-to-elf", FileRole::Program },
        { "dangling", FileRole::Other },
        { "script", FileRole::Program },
        { "executable-text", FileRole::Other },
        { "one-byte", FileRole::Other },
        { "empty", FileRole::Other },
        { "tool.exe", FileRole::Program },
        { "TOOL.EXE", FileRole::Program },
        { "app.desktop", FileRole::Shortcut },
        { "app.DESKTOP", FileRole::Other },
        { "folder.desktop", FileRole::Other },
        { "folder.exe", FileRole::Other },
        { "pipe", FileRole::Other },
        { "pipe.desktop", FileRole::Other },
        { "not-there", FileRole::Other },
    };
    // The file name is streamed into each failure so that a mismatch names its case.
    for (const auto& [name, role] : expected)
        EXPECT_EQ(platform->classify_file(dir / name), role) << name;
}

TEST_F(DesktopEntries, ResolvesApplicationsWhoseProgramExists)
{
    struct Expected {
        std::string name;
        std::string program;
    };
    // A nullopt expectation means the entry must not resolve. no-name and empty-name are expected
    // to fall back to the file's stem as display name, and the program column is the absolute path
    // that the Exec line leads to.
    const std::map<std::string, std::optional<Expected>> cases {
        { "localized.desktop", Expected { "Fixture Tool", tool } },
        { "escapes.desktop", Expected { "Spaced Name", "/bin/sh" } },
        { "crlf.desktop", Expected { "Windows Lines", "/bin/sh" } },
        { "quoted-exec.desktop", Expected { "Quoted", "/bin/sh" } },
        { "no-name.desktop", Expected { "no-name", tool } },
        { "empty-name.desktop", Expected { "empty-name", tool } },
        { "env-wrapper.desktop", Expected { "Wrapped In env", tool } },
        { "shell-plain-command.desktop", Expected { "Shell Running One Command", tool } },
        { "shell-script.desktop", Expected { "Shell Script", "/bin/sh" } },
        { "not-show-in-gnome.desktop", Expected { "Not In GNOME", tool } },
        { "only-show-in-kde.desktop", std::nullopt },
        { "hidden.desktop", std::nullopt },
        { "nodisplay.desktop", std::nullopt },
        { "link.desktop", std::nullopt },
        { "no-exec.desktop", std::nullopt },
        { "tryexec-missing.desktop", std::nullopt },
        { "program-missing.desktop", std::nullopt },
        { "absolute-missing.desktop", std::nullopt },
        { "bad-syntax.desktop", std::nullopt },
        { "key-before-group.desktop", std::nullopt },
        { "not-utf8.desktop", std::nullopt },
        { "unbalanced-quote.desktop", std::nullopt },
    };
    for (const auto& [name, expected] : cases) {
        auto file = fixture(name);
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        auto target = platform->resolve_shortcut(file);
        // Presence is asserted before any field is read, so an entry that is wrongly resolved or
        // wrongly refused stops the loop instead of reading an empty optional.
        ASSERT_EQ(target.has_value(), expected.has_value()) << name;
        if (!target)
            continue;
        EXPECT_EQ(target->display_name, expected->name) << name;
        EXPECT_EQ(target->program, expected->program) << name;
        // opens must be the entry file itself rather than the program it runs.
        EXPECT_EQ(target->opens, file.string()) << name;
    }
}

TEST_F(DesktopEntries, SeesThroughLauncherWrappersToTheProgram)
{
    // The cases rely on these system programs, and bare env, sh and bash are looked up through the
    // fixture's PATH, which ends in /usr/bin:/bin.
    ASSERT_TRUE(fs::exists("/usr/bin/env") && fs::exists("/usr/bin/bash"));
    // env options and NAME=value words are skipped to reach the program. env with no command, or
    // with -S, is reported as /usr/bin/env itself. A shell's -c string is seen through only when
    // it is one plain command, optionally after exec and assignments; a pipe, an escape, exec
    // options or a script file leave the shell as the program. A program name that cannot be
    // found, reached through env or through sh -c, makes the entry refuse to resolve.
    const std::map<std::string, std::optional<std::string>> cases {
        { "env FOO=1 BAR= /bin/sh -x", "/bin/sh" },
        { "env -i -u HOME --chdir=/tmp -- quill-fixture-tool", tool },
        { "env FOO=1", "/usr/bin/env" },
        { "env -S \"quill-fixture-tool --x\"", "/usr/bin/env" },
        { "env FOO=1 quill-no-such-program", std::nullopt },
        { "env 1FOO=x /bin/sh", "/bin/sh" },
        { "env -- A=1 /bin/sh", "/bin/sh" },
        { "/bin/sh -c \"1FOO=x\"", std::nullopt },
        { "sh -c quill-fixture-tool", tool },
        { "bash -lc \"FOO=1 exec quill-fixture-tool --x\" %U", tool },
        { "env A=1 /bin/sh -c \"exec quill-fixture-tool\"", tool },
        { "/bin/sh -c \"exec quill-no-such-program\"", std::nullopt },
        { "/bin/sh -c \"quill-fixture-tool | cat\"", "/bin/sh" },
        { "/bin/sh -c \"\\\\$HOME/bin/tool\"", "/bin/sh" },
        { "/bin/sh -c \"exec -a name quill-fixture-tool\"", "/bin/sh" },
        { "/bin/sh /tmp/some-script.sh", "/bin/sh" },
    };
    // Each case gets its own entry file, wrapper0.desktop onward, so a result cannot come from an
    // earlier entry.
    int index = 0;
    for (const auto& [exec, program] : cases) {
        auto target = platform->resolve_shortcut(entry_file("wrapper" + std::to_string(index++) + ".desktop", exec));
        // Both directions are checked: a nullopt case must not resolve and every other case must.
        ASSERT_EQ(target.has_value(), program.has_value()) << exec;
        if (target) {
            EXPECT_EQ(target->program, *program) << exec;
        }
    }
}

TEST_F(DesktopEntries, LooksProgramsUpOnlyInAbsoluteSearchDirectories)
{
    TempDir cwd_dir;
    TempDir plain_file_dir;
    // A runnable copy sits in the working directory and a non-executable one in another folder, so
    // a match on either would show a wrong lookup.
    write_file_with_mode(cwd_dir / "quill-fixture-tool", "#!/bin/sh\n", testing::kExecutableMode);
    write_file_with_mode(plain_file_dir / "quill-fixture-tool", "#!/bin/sh\n", testing::kPlainFileMode);
    auto old_cwd = fs::current_path();
    // The working directory is changed before the entries are resolved and restored after all
    // three lookups, before any assertion can return early.
    fs::current_path(cwd_dir.path());
    auto file = entry_file("lookup.desktop", "quill-fixture-tool");
    auto relative = entry_file("relative.desktop", "./quill-fixture-tool");

    // The empty and '.' entries name the current directory and are to be skipped, and so is the
    // folder with the non-executable copy. The lookup is therefore expected to land on the fixture
    // tool in the last directory.
    environment.set("PATH", ":.:" + plain_file_dir.path().string() + ":" + tools.path().string());
    auto target = platform->resolve_shortcut(file);
    // An Exec starting with ./ must not resolve at all, even though the working directory holds a
    // runnable file of that name.
    auto relative_target = platform->resolve_shortcut(relative);
    // With PATH unset the lookup falls back to system directories, and the test accepts sh from
    // either /usr/local/bin or /usr/bin.
    environment.set("PATH", std::nullopt);
    auto sh_entry = entry_file("sh.desktop", "sh");
    auto default_path_target = platform->resolve_shortcut(sh_entry);
    fs::current_path(old_cwd);

    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->program, tool);
    EXPECT_FALSE(relative_target.has_value());
    ASSERT_TRUE(default_path_target.has_value()) << "an unset PATH falls back to the system's directories";
    EXPECT_TRUE(default_path_target->program == "/usr/local/bin/sh" || default_path_target->program == "/usr/bin/sh")
        << default_path_target->program;
}

TEST_F(DesktopEntries, NamesEntriesInTheUserLocale)
{
    struct Case {
        std::optional<std::string> lc_all, lc_messages, lang;
        std::string name;
    };
    // Each row sets LC_ALL, LC_MESSAGES and LANG, where nullopt unsets a variable and "" sets it
    // empty, and gives the name expected from localized.desktop. The rows show LC_ALL beating the
    // other two, LC_MESSAGES beating LANG, empty values being passed over, a country or @modifier
    // variant being preferred when the entry has one, and C, C.UTF-8, POSIX or no locale at all
    // giving the untranslated Name.
    const Case cases[] = {
        { "ja_JP.UTF-8", std::nullopt, std::nullopt, "ツール（日本）" },
        { std::nullopt, "ja.UTF-8", "de_DE.UTF-8", "ツール" },
        { "", "", "de_DE.UTF-8", "Werkzeug" },
        { std::nullopt, std::nullopt, "sr_RS.UTF-8@latin", "Alat (Srbija)" },
        { "C", "ja_JP.UTF-8", "ja_JP.UTF-8", "Fixture Tool" },
        { std::nullopt, std::nullopt, "C.UTF-8", "Fixture Tool" },
        { "POSIX", std::nullopt, std::nullopt, "Fixture Tool" },
        { std::nullopt, std::nullopt, std::nullopt, "Fixture Tool" },
    };
    for (const auto& [lc_all, lc_messages, lang, name] : cases) {
        // All three variables are set for every row, so no value carries over from the previous
        // row.
        environment.set("LC_ALL", lc_all).set("LC_MESSAGES", lc_messages).set("LANG", lang);
        auto target = platform->resolve_shortcut(fixture("localized.desktop"));
        ASSERT_TRUE(target.has_value());
        EXPECT_EQ(target->display_name, name)
            << lc_all.value_or("-") << " " << lc_messages.value_or("-") << " " << lang.value_or("-");
    }
}

TEST_F(DesktopEntries, ShowsEntriesOnlyInTheDesktopsTheyAskFor)
{
    struct Case {
        const char* desktops;
        bool kde_only_shown;
        bool not_gnome_shown;
    };
    // XDG_CURRENT_DESKTOP is a colon-separated list. The KDE-only entry shows when any listed
    // desktop is KDE, and the not-in-GNOME entry hides when any listed one is GNOME, so KDE:GNOME
    // shows the first and hides the second.
    for (auto [desktops, kde_only_shown, not_gnome_shown] : {
             Case { "KDE", true, true },
             Case { "GNOME", false, false },
             Case { "ubuntu:GNOME", false, false },
             Case { "KDE:GNOME", true, false },
             Case { "XFCE", false, true },
         }) {
        environment.set("XDG_CURRENT_DESKTOP", desktops);
        EXPECT_EQ(platform->resolve_shortcut(fixture("only-show-in-kde.desktop")).has_value(), kde_only_shown)
            << desktops;
        EXPECT_EQ(platform->resolve_shortcut(fixture("not-show-in-gnome.desktop")).has_value(), not_gnome_shown)
            << desktops;
    }
}

TEST_F(DesktopEntries, RefusesFilesThatCannotBeEntries)
{
    // Opening a FIFO for reading waits for a writer, so resolve_shortcut has to refuse it without
    // that wait or the test would hang here.
    ASSERT_EQ(::mkfifo((entries / "pipe.desktop").c_str(), 0644), 0);
    EXPECT_FALSE(platform->resolve_shortcut(entries / "pipe.desktop").has_value()) << "and it must not block";
    EXPECT_FALSE(platform->resolve_shortcut(entries / "missing.desktop").has_value());
    // The 1 MiB Comment is the only thing setting this entry apart from a resolvable one, so it
    // must be refused for its size alone.
    write_file(entries / "huge.desktop",
        "[Desktop Entry]\nType=Application\nExec=/bin/sh\nComment=" + std::string(1024 * 1024, 'x') + "\n");
    EXPECT_FALSE(platform->resolve_shortcut(entries / "huge.desktop").has_value());
}

// Two entries that start one program, and the program file itself, must look alike to a caller
// that keeps one item per program.
TEST_F(DesktopEntries, EntriesForOneProgramShareIt)
{
    // The bare name, the env prefix, the arguments and the %U field code all reduce to the same
    // absolute path. A caller can therefore key items by program while opens still tells the two
    // entries apart.
    auto first = platform->resolve_shortcut(entry_file("first.desktop", "quill-fixture-tool --a"));
    auto second = platform->resolve_shortcut(entry_file("second.desktop", "env X=1 " + tool + " --b %U"));
    ASSERT_TRUE(first.has_value() && second.has_value());
    EXPECT_EQ(first->program, second->program);
    EXPECT_EQ(first->program, tool);
    EXPECT_NE(first->opens, second->opens);
    EXPECT_EQ(platform->classify_file(tool), FileRole::Program);
}

TEST(LinuxStartMenu, FindsTheSystemAndUserApplicationFolders)
{
    TempDir data;
    TempDir home;
    // This test has its own ScopedEnvironment because it uses no fixture.
    ScopedEnvironment environment;
    auto platform = make_linux_platform({});

    // all_users is read before any variable changes and must equal the system folder exactly when
    // that folder exists.
    auto all_users = platform->start_menu_paths().all_users;
    if (fs::is_directory("/usr/share/applications"))
        EXPECT_EQ(all_users, "/usr/share/applications");
    else
        EXPECT_EQ(all_users, std::nullopt);

    // With XDG_DATA_HOME set, the user folder is its applications subfolder, and it is reported
    // only once it exists on disk.
    environment.set("XDG_DATA_HOME", data.path().string()).set("HOME", home.path().string());
    EXPECT_EQ(platform->start_menu_paths().current_user, std::nullopt) << "no applications folder yet";
    fs::create_directory(data / "applications");
    EXPECT_EQ(platform->start_menu_paths().current_user, (data / "applications").string());

    fs::create_directories(home / ".local/share/applications");
    // A relative or empty XDG_DATA_HOME is ignored, and the path falls back to
    // HOME/.local/share/applications.
    for (const char* ignored : { "relative/data", "" }) {
        environment.set("XDG_DATA_HOME", ignored);
        EXPECT_EQ(platform->start_menu_paths().current_user, (home / ".local/share/applications").string());
    }
    // With neither variable set there is no user folder to report.
    environment.set("XDG_DATA_HOME", std::nullopt).set("HOME", std::nullopt);
    EXPECT_EQ(platform->start_menu_paths().current_user, std::nullopt);
}

// Whatever this machine has installed: every entry is read without harm, and every one that
// resolves leads to a program that exists and opens the entry itself.
TEST(LinuxStartMenu, SystemApplicationsResolveToExistingPrograms)
{
    auto platform = make_linux_platform({});
    auto folder = platform->start_menu_paths().all_users;
    if (!folder)
        GTEST_SKIP() << "no /usr/share/applications on this machine";
    std::map<std::string, std::vector<std::string>> entries_by_program;
    int entries = 0;
    // Files are filtered by classify_file first, so only Shortcut files are counted as entries.
    // Entries that refuse to resolve are counted but not checked.
    for (const auto& item : fs::recursive_directory_iterator(*folder)) {
        if (platform->classify_file(item.path()) != FileRole::Shortcut)
            continue;
        ++entries;
        auto target = platform->resolve_shortcut(item.path());
        if (!target)
            continue;
        EXPECT_FALSE(target->display_name.empty()) << item.path();
        // Each resolved program must be an absolute path to a regular file that this process may
        // execute, as checked with access and X_OK.
        EXPECT_TRUE(fs::path(target->program).is_absolute()) << target->program;
        EXPECT_TRUE(fs::is_regular_file(target->program) && ::access(target->program.c_str(), X_OK) == 0)
            << item.path() << " -> " << target->program;
        EXPECT_EQ(target->opens, item.path().string());
        entries_by_program[target->program].push_back(target->opens);
    }
    // Programs started by several entries are only printed, not failed, because sharing a program
    // is what the earlier test expects.
    for (const auto& [program, opened] : entries_by_program) {
        if (opened.size() > 1)
            std::cout << program << " is started by " << opened.size() << " entries\n";
    }
    std::cout << entries << " entries, " << entries_by_program.size() << " distinct programs\n";
}

} // namespace
} // namespace quill
