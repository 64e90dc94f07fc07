// A settings file that Load cannot use reads as the defaults; the next save must not be the end of
// what the user had in it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/damaged_copy.h"
#include "core/settings/settings.h"
#include "support/temp_dir.h"

namespace quill::settings {
namespace {

namespace fs = std::filesystem;
using quill::testing::read_file;
using quill::testing::TempDir;
using quill::testing::write_file;

// Every name with the prefix counts, including "settings.json.bad-notes". The copies are sorted so
// that the checks see one order whatever the directory listing gives.
std::vector<fs::path> damaged_copies(const fs::path& folder)
{
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("settings.json.bad-"))
            copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

// This differs from the defaults in its theme and its pinned items (including an empty entry), so
// the saved file cannot be mistaken for a defaults file.
Settings changed_record()
{
    Settings settings;
    settings.theme = "dark";
    settings.pinned_items = { "a", "", "b" };
    return settings;
}

TEST(DamagedSettings, ASaveOverAFileLoadCouldNotUseKeepsItsBytesFirst)
{
    // The length is given because the bytes hold zeros, and the string would otherwise end at the
    // first one. Here that gives 13 bytes.
    const std::string binary_junk("\x00\x01\xFE\xFF\x80garbage\x00", 13);
    for (const std::string& damaged : {
             // Four damaged shapes are tried: a byte that is not UTF-8 inside a value, binary
             // bytes, a negative count, and JSON cut off before its closing brace.
             std::string("{\"hotkey\": \"Alt\", \"theme\": \"dark\xFF\", \"excluded_patterns\": [\"*un*\"]}"),
             binary_junk,
             std::string("{\"hotkey\": \"Alt\",\n  \"max_results\": -3}"),
             std::string("{\"hotkey\": \"Alt\""),
         }) {
        TempDir dir;
        auto path = dir / "settings.json";
        write_file(path, damaged);

        // What the page does on start: read (getting the defaults or an error), then save its record.
        static_cast<void>(load_settings(path));
        auto saved = save_settings(path, changed_record());
        ASSERT_TRUE(saved) << saved.error();

        // The file now holds exactly the encoded new record, byte for byte.
        EXPECT_EQ(read_file(path), *encode_settings(changed_record()));
        auto copies = damaged_copies(dir.path());
        // Each damaged file gives one copy, and that copy holds its bytes unchanged.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(read_file(copies[0]), damaged);
#ifndef _WIN32
        // The copy can be read and written only by its owner.
        EXPECT_EQ(fs::status(copies[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
#endif

        // Once replaced by a readable file, later saves keep no more copies.
        ASSERT_TRUE(save_settings(path, Settings {}));
        EXPECT_EQ(damaged_copies(dir.path()).size(), 1u);
    }
}

TEST(DamagedSettings, ReadableFilesAndMissingFilesAreReplacedWithoutACopy)
{
    TempDir dir;
    auto path = dir / "settings.json";
    ASSERT_TRUE(save_settings(path, Settings {}));
    write_file(path, "{\"theme\": \"light\", \"unknown\": 1}");
    // The first save is over a missing file. The second is over a file with an unknown key that
    // still loads, so neither of them leaves a copy.
    ASSERT_TRUE(save_settings(path, changed_record()));
    EXPECT_TRUE(damaged_copies(dir.path()).empty());
}

TEST(DamagedSettings, OnlyTheNewestCopiesAreKept)
{
    TempDir dir;
    auto path = dir / "settings.json";
    // Older copies, as earlier runs left them; a file of another name is never touched.
    for (int age = 1; age <= kKeptDamagedCopies + 2; ++age)
        write_file(dir / ("settings.json.bad-" + std::to_string(1'000'000'000 + age)), "old " + std::to_string(age));
    write_file(dir / "settings.json.bad-notes", "mine");
    write_file(path, "\xFF");

    ASSERT_TRUE(save_settings(path, Settings {}));

    auto copies = damaged_copies(dir.path());
    // The notes file matches the prefix, but pruning leaves it alone, so it adds one to the count.
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(kKeptDamagedCopies) + 1); // the newest few, and the notes
    EXPECT_EQ(read_file(dir / "settings.json.bad-notes"), "mine");
    EXPECT_FALSE(fs::exists(dir / "settings.json.bad-1000000001"));
    EXPECT_FALSE(fs::exists(dir / "settings.json.bad-1000000002"));
    EXPECT_FALSE(fs::exists(dir / "settings.json.bad-1000000003"));
    EXPECT_TRUE(fs::exists(dir / "settings.json.bad-1000000007"));
    // The new copy is found by its content, because the stamp in its name is not known to the
    // test.
    bool newest_kept = std::ranges::any_of(copies, [](const fs::path& copy) { return read_file(copy) == "\xFF"; });
    EXPECT_TRUE(newest_kept);
}

TEST(DamagedSettings, TwoCopiesInOneSecondBothSurvive)
{
    TempDir dir;
    auto path = dir / "settings.json";
    // Both copies fall within one second, yet each must get a name of its own. Their contents are
    // sorted because the order of the names is not known.
    write_file(path, "\xFF first");
    ASSERT_TRUE(keep_copy_if_unreadable(path));
    write_file(path, "\xFF second");
    ASSERT_TRUE(keep_copy_if_unreadable(path));
    auto copies = damaged_copies(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> contents { read_file(copies[0]), read_file(copies[1]) };
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string> { "\xFF first", "\xFF second" }));
}

} // namespace
} // namespace quill::settings
