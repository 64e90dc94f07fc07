/*
 * Exercises the settings file on disk: load_settings reads and decodes it and writes the defaults
 * when it is missing, and save_settings encodes a record and replaces the file.
 * read_settings_or_defaults and read_startup_flags read without ever writing. The tests pin the
 * error prefixes for read, parse, serialize and write failures, and require that a failed load or
 * save leaves the file untouched with no temporary file beside it. A save replaces the file whole,
 * so a concurrent load sees either the old or the new record. On POSIX systems the permission
 * tests run as an ordinary account through run_unprivileged.
 */
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/settings.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quill::settings {
namespace {

namespace fs = std::filesystem;
using quill::testing::read_file;
using quill::testing::TempDir;
using quill::testing::write_file;

// Sorted so a listing can be compared with an expected vector; comparing it with {"settings.json"}
// proves a save left no temporary file beside the target.
std::vector<std::string> names_in(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The exact bytes a save of Settings {} writes, used as the expected file content.
std::string default_bytes()
{
    return *encode_settings(Settings {});
}

TEST(SettingsFile, LoadOfAMissingFileReturnsTheDefaultsAndCreatesTheFile)
{
    TempDir dir;
    auto path = dir / "settings.json";
    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, Settings {});
    // The file created for a missing path holds exactly the default encoding, and nothing else
    // appears in the folder.
    EXPECT_EQ(read_file(path), default_bytes());
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "settings.json" }));
}

TEST(SettingsFile, LoadInAMissingDirectoryStillReturnsTheDefaults)
{
    TempDir dir;
    auto loaded = load_settings(dir / "gone" / "settings.json");
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, Settings {});
}

// Text that is not UTF-8 gives the defaults and leaves the file as it was. This differs from the
// parse failures tested below, which return an error.
TEST(SettingsFile, LoadOfTextThatIsNotUtf8ReturnsTheDefaultsAndLeavesTheFile)
{
    TempDir dir;
    auto path = dir / "settings.json";
    const std::string bytes = "{\"theme\": \"dark\xFF\"}";
    write_file(path, bytes);
    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, Settings {});
    EXPECT_EQ(read_file(path), bytes);
}

// Only a regular file is ever opened: reading a FIFO would wait forever for a writer, and replacing
// something that is not a file would destroy what the user put there.
TEST(SettingsFile, SomethingThatIsNotARegularFileIsRefusedByLoadAndSave)
{
    // Each maker puts something other than a file at the path: a directory everywhere, and a FIFO
    // only off Windows, where mkfifo is available.
    std::vector<std::function<void(const fs::path&)>> makers {
        [](const fs::path& path) { fs::create_directory(path); },
#ifndef _WIN32
        [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
#endif
    };
    for (const auto& make : makers) {
        TempDir dir;
        auto path = dir / "settings.json";
        make(path);
        auto loaded = load_settings(path);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error(), "Failed to read settings: settings.json is not a regular file");
        auto saved = save_settings(path, Settings {});
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error(), "Failed to write settings: settings.json is not a regular file");
        // The two readers that cannot fail fall back to defaults for a non-file instead of
        // reporting it.
        EXPECT_EQ(read_startup_flags(path), StartupFlags {});
        EXPECT_EQ(read_settings_or_defaults(path), Settings {});
        // Nothing was created beside it, and the non-file is still in place.
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "settings.json" }));
        EXPECT_FALSE(fs::is_regular_file(path));
    }
}

TEST(SettingsFile, LoadFailureNamesTheReadersMessageAndLeavesTheFile)
{
    struct Case {
        std::string text;
        std::string error;
    };
    for (const Case& c : {
             Case { "{\n  \"max_results\": -1\n}",
                 "Failed to parse settings: invalid value: integer `-1`, expected u32 at line 2 column 18" },
             Case { "{\n  \"max_results\": 2.5\n}",
                 "Failed to parse settings: invalid type: floating point `2.5`, expected u32 at line 2 column 18" },
             Case { "\xEF\xBB\xBF{}", "Failed to parse settings: byte-order mark not allowed at line 1 column 1" },
             Case { "{\"registered_items\": [42]}",
                 "Failed to parse settings: data did not match any variant of untagged enum RegisteredItem at line 1 "
                 "column 23" },
             Case { "{\n  \"theme\": \"dark\"",
                 "Failed to parse settings: EOF while parsing an object at line 2 column 18" },
         }) {
        TempDir dir;
        auto path = dir / "settings.json";
        write_file(path, c.text);
        auto loaded = load_settings(path);
        ASSERT_FALSE(loaded) << c.text;
        EXPECT_EQ(loaded.error(), c.error);
        // A load that fails to parse never overwrites the user's file with defaults.
        EXPECT_EQ(read_file(path), c.text);
    }
}

// The file must equal encode_settings(s) byte for byte, so save writes nothing around the
// encoding. A bare item, a full item and non-ASCII text all survive the trip.
TEST(SettingsFile, SaveThenLoadGivesTheRecordBack)
{
    TempDir dir;
    auto path = dir / "settings.json";
    Settings s;
    s.hotkey = "Alt";
    s.registered_items = { RegisteredItem("C:\\a.exe"),
        RegisteredItem(RegisteredItem::Full { .path = "b", .type = "file", .name = {}, .tags = {} }) };
    s.excluded_patterns = { "ünïcode" };
    ASSERT_TRUE(save_settings(path, s));
    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(*loaded, s);
    EXPECT_EQ(read_file(path), *encode_settings(s));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "settings.json" }));
}

// The loaded record keeps no trace of unknown members, so saving it writes a file without them.
TEST(SettingsFile, UnknownMembersDisappearAtTheNextSave)
{
    TempDir dir;
    auto path = dir / "settings.json";
    write_file(path, R"({"theme": "dark", "legacy": true})");
    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(save_settings(path, *loaded));
    EXPECT_EQ(read_file(path).find("legacy"), std::string::npos);
}

// A lone \xC0 is not valid UTF-8, so encoding fails before the file is touched, and the error
// carries the prefix "Failed to serialize settings: ".
TEST(SettingsFile, SaveThatCannotSerializeLeavesTheFile)
{
    TempDir dir;
    auto path = dir / "settings.json";
    write_file(path, "{}");
    Settings s;
    s.hotkey = "\xC0";
    auto saved = save_settings(path, s);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "Failed to serialize settings: string is not valid UTF-8");
    EXPECT_EQ(read_file(path), "{}");
}

// After the prefix, the error gives the system's text for the failing call.
TEST(SettingsFile, SaveIntoAMissingDirectoryFailsWithTheSystemsText)
{
    TempDir dir;
    auto saved = save_settings(dir / "gone" / "settings.json", Settings {});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "Failed to write settings: No such file or directory");
}

// A directory with contents cannot be replaced by a file, so the save fails. The listing shows
// that any temporary file made on the way was removed.
TEST(SettingsFile, SaveOverADirectoryFailsAndLeavesNoTemporaryFile)
{
    TempDir dir;
    fs::create_directories(dir / "settings.json" / "inside");
    auto saved = save_settings(dir / "settings.json", Settings {});
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().starts_with("Failed to write settings: ")) << saved.error();
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "settings.json" }));
}

#ifndef _WIN32
// Saving through a symbolic link writes the file it points to and keeps that file's owner-only
// permissions. Replacing the path itself would turn the link into a plain file, which the first
// check rules out.
TEST(SettingsFile, SaveFollowsASymbolicLinkAndKeepsPermissions)
{
    TempDir dir;
    fs::create_directory(dir / "real");
    write_file(dir / "real" / "settings.json", "{}");
    fs::permissions(dir / "real" / "settings.json", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/settings.json", dir / "settings.json");
    ASSERT_TRUE(save_settings(dir / "settings.json", Settings {}));
    EXPECT_TRUE(fs::is_symlink(dir / "settings.json"));
    EXPECT_EQ(read_file(dir / "real" / "settings.json"), default_bytes());
    EXPECT_EQ(fs::status(dir / "real" / "settings.json").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Root ignores permission bits, so when the tests run as root the body runs in a child process that
// has given up root for the "nobody" account. Returns what the body returns.
std::string run_unprivileged(const std::function<std::string()>& body)
{
    // Without root, permission bits already apply, so the body runs in this process.
    if (::geteuid() != 0)
        return body();
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return "pipe failed";
    // The child sends the body's result through the pipe, and the parent reads it until end of
    // file.
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_ends[0]);
        std::string answer = "could not drop root";
        // Supplementary groups and the group id are dropped before the user id, because after
        // setuid the process may no longer change them. If any step fails, the child answers
        // "could not drop root" instead of running the body as root.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
            answer = body();
        // The answer travels as raw bytes. The child then leaves through _exit, so exit handlers
        // inherited from the parent do not run in it.
        const char* data = answer.data();
        std::size_t left = answer.size();
        // write may take fewer bytes than asked, so the loop moves through the rest until all is
        // sent or a write fails.
        while (left > 0) {
            ssize_t written = ::write(pipe_ends[1], data, left);
            if (written <= 0)
                break;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    // The parent has just closed its own copy of the write end, so read returns 0 once the child
    // exits. With that copy still open, this loop would wait forever.
    std::string answer;
    char buffer[512];
    ssize_t got = 0;
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    // waitpid reaps the child; its status is not checked, because the answer text already gives
    // the outcome.
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

TEST(SettingsFile, SaveIntoAReadOnlyDirectoryFailsAndLeavesTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all); // let the unprivileged child reach the folder
    auto folder = dir / "data";
    fs::create_directory(folder);
    auto path = folder / "settings.json";
    write_file(path, "{\"theme\": \"dark\"}");
    fs::permissions(path, fs::perms::all); // the file itself is writable: only the folder refuses
    // The folder allows only reading and search, while the file stays writable. A save that
    // rewrote the file in place would succeed here, so the expected Permission denied shows that a
    // save must create an entry in the folder.
    fs::permissions(folder,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);

    std::string error = run_unprivileged([&] {
        auto saved = save_settings(path, Settings {});
        return saved ? std::string("saved") : saved.error();
    });

    // The old text and the single entry show that the failed save changed nothing and left no
    // temporary file.
    EXPECT_EQ(error, "Failed to write settings: Permission denied");
    EXPECT_EQ(read_file(path), "{\"theme\": \"dark\"}");
    EXPECT_EQ(names_in(folder), (std::vector<std::string> { "settings.json" }));
}

TEST(SettingsFile, SaveOverAReadOnlyFileFailsAndLeavesIt)
{
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::all);
    auto path = dir / "settings.json";
    write_file(path, "{}");
    // Only the file is read-only; the folder stays writable, so the folder would allow replacing
    // the file by rename. The save must still fail with Permission denied.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    std::string error = run_unprivileged([&] {
        auto saved = save_settings(path, Settings {});
        return saved ? std::string("saved") : saved.error();
    });

    EXPECT_EQ(error, "Failed to write settings: Permission denied");
    EXPECT_EQ(read_file(path), "{}");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "settings.json" }));
}
#endif

// A writer thread alternates a 400-item record and a small one while this thread loads. A load
// that saw a half-written file would either fail to parse or give a record equal to neither.
TEST(SettingsFile, ConcurrentSavesAndLoadsNeverSeeAMix)
{
    TempDir dir;
    auto path = dir / "settings.json";
    Settings small;
    small.hotkey = "Alt";
    Settings large;
    for (int i = 0; i < 400; ++i)
        large.pinned_items.push_back("item-" + std::to_string(i));
    ASSERT_TRUE(save_settings(path, small));

    constexpr int kRounds = 300;
    // Atomic because the writer thread increments save_failures, which the main thread reads after
    // join. bad_loads and first_bad_load are touched only by the main thread.
    std::atomic<int> save_failures { 0 };
    std::atomic<int> bad_loads { 0 };
    std::string first_bad_load;
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i) {
            if (!save_settings(path, i % 2 == 0 ? large : small))
                ++save_failures;
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        auto loaded = load_settings(path);
        if (!loaded || (*loaded != small && *loaded != large)) {
            // Only the first bad load is described, so the failure message stays short.
            if (bad_loads++ == 0)
                first_bad_load = loaded ? "a record that was never saved" : loaded.error();
        }
    }
    writer.join();
    EXPECT_EQ(save_failures.load(), 0);
    EXPECT_EQ(bad_loads.load(), 0) << first_bad_load;
    // No temporary file may remain after 300 saves.
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string> { "settings.json" }));
}

// Unlike load_settings, it creates no file for a missing path and returns defaults for text that
// fails to decode, leaving that text in place. Valid text is read normally.
TEST(SettingsFile, ReadSettingsOrDefaultsNeverWrites)
{
    TempDir dir;
    auto path = dir / "settings.json";
    EXPECT_EQ(read_settings_or_defaults(path), Settings {});
    EXPECT_FALSE(fs::exists(path));

    write_file(path, "{\"max_results\": -1}");
    EXPECT_EQ(read_settings_or_defaults(path), Settings {});
    EXPECT_EQ(read_file(path), "{\"max_results\": -1}");

    write_file(path, "{\"file_extensions\": \"md\"}");
    EXPECT_EQ(read_settings_or_defaults(path).file_extensions, "md");
}

// The file accepts any unsigned 32-bit number, but the launcher uses only what the page's sliders
// offer; the file keeps its text until the user saves.
TEST(SettingsFile, NumbersOutsideThePagesRangesAreReadAsTheNearestOneAndLeftInTheFile)
{
    // The expected values show the clamps: max_results to 4 through 20, pinned_columns to 5
    // through 15, and pinned_rows to at most 5. For example, max_results 3 reads as 4 and 21 as
    // 20. A 0 for columns and rows selects their defaults 9 and 2, but a 0 for max_results reads
    // as 4.
    struct Case {
        std::string text;
        std::uint32_t max_results, columns, rows;
    };
    for (const auto& [text, max_results, columns, rows] : {
             Case { R"({"max_results": 0, "pinned_columns": 1000000, "pinned_rows": 1000000})", 4, 15, 5 },
             Case {
                 R"({"max_results": 4294967295, "pinned_columns": 4294967295, "pinned_rows": 4294967295})", 20, 15, 5 },
             Case { R"({"max_results": 21, "pinned_columns": 100, "pinned_rows": 100})", 20, 15, 5 },
             Case { R"({"max_results": 3, "pinned_columns": 4, "pinned_rows": 6})", 4, 5, 5 },
             Case { R"({"pinned_columns": 0, "pinned_rows": 0})", 8, 9, 2 }, // 0 is the page's "default"
             Case { R"({"max_results": 12, "pinned_columns": 15, "pinned_rows": 1})", 12, 15, 1 },
         }) {
        TempDir dir;
        auto path = dir / "settings.json";
        write_file(path, text);
        auto loaded = load_settings(path);
        ASSERT_TRUE(loaded) << loaded.error();
        // Both readers must give the same clamped numbers, and the unchanged file afterwards shows
        // that neither writes them back.
        for (const auto& read : { *loaded, read_settings_or_defaults(path) }) {
            EXPECT_EQ(read.max_results, max_results) << text;
            EXPECT_EQ(read.pinned_columns, columns) << text;
            EXPECT_EQ(read.pinned_rows, rows) << text;
        }
        EXPECT_EQ(read_file(path), text);
    }
}

// read_startup_flags reads only debug_log, hotkey and autostart, taken from the file as plain
// Json, in that order inside StartupFlags. So a member that would fail settings decoding does not
// matter. A missing file, wrong types, a top-level array, a trailing comma, a byte-order mark or
// bytes that are not UTF-8 all give StartupFlags {}.
TEST(SettingsFile, StartupFlagsComeFromTheFileAsGenericJson)
{
    struct Case {
        std::string text; // empty: no file
        StartupFlags flags;
    };
    for (const Case& c : {
             Case { "", StartupFlags {} },
             Case { R"({"debug_log": true, "hotkey": "Ctrl+Space", "autostart": true})",
                 StartupFlags { true, "Ctrl+Space", true } },
             // Only the three members count: the rest need not decode as a settings record.
             Case { R"({"debug_log": true, "max_results": -1})", StartupFlags { true, "Control", false } },
             Case { R"({"debug_log": 1, "hotkey": null, "autostart": "yes"})", StartupFlags {} },
             Case { R"({"debug_log": false, "hotkey": "Alt"})", StartupFlags { false, "Alt", false } },
             Case { R"([true])", StartupFlags {} },
             Case { R"({"debug_log": true,})", StartupFlags {} },
             Case { "\xEF\xBB\xBF{\"debug_log\": true}", StartupFlags {} },
             Case { "{\"debug_log\": true, \"x\": \"\xFF\"}", StartupFlags {} },
         }) {
        TempDir dir;
        auto path = dir / "settings.json";
        if (!c.text.empty())
            write_file(path, c.text);
        EXPECT_EQ(read_startup_flags(path), c.flags) << c.text;
        // Reading never creates the file.
        EXPECT_EQ(fs::exists(path), !c.text.empty());
    }
}

} // namespace
} // namespace quill::settings
