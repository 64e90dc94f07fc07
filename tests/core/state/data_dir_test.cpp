/*
 * Covers start-up helpers: data_dir_for takes the folder of the program path, and choose_data_dir
 * picks between that folder and a per-user folder. copy_legacy_data brings an old catalogue and
 * icons into the current places. The debug log and write_file_atomically are checked for their
 * output and their failure behaviour.
 */
#include <regex>

#include <gtest/gtest.h>

#include "core/data_dir.h"
#include "core/debug_log.h"
#include "core/fs/atomic_write.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(DataDir, IsTheProgramsFolderOrTheCurrentOne)
{
    // The program path's parent folder is used, while a bare name or an unknown path gives ".".
    EXPECT_EQ(data_dir_for(std::filesystem::path("/opt/quill/quillmere")), "/opt/quill");
    EXPECT_EQ(data_dir_for(std::filesystem::path("quillmere")), ".");
    EXPECT_EQ(data_dir_for(std::nullopt), ".");
}

TEST(DataDir, BesideTheProgramWhileWritableElseThePerUserFolder)
{
    TempDir program_folder;
    std::filesystem::path per_user = program_folder / "per-user";
    // A writable program folder is kept, and the probe used to test writing is removed again.
    EXPECT_EQ(choose_data_dir(program_folder.path(), per_user), program_folder.path());
    // The probe leaves nothing behind in the user's folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program_folder.path()), {}), 0);

    // Nothing can be written below a plain file, whoever runs the test (root included).
    write_file(program_folder / "file", "");
    // A path below a plain file can never be created, so it stands for an unwritable folder.
    std::filesystem::path unwritable = program_folder / "file" / "bin";
    EXPECT_EQ(choose_data_dir(unwritable, per_user), per_user);
    // Without a per-user folder the program's folder stays the answer, and start-up reports the failure.
    EXPECT_EQ(choose_data_dir(unwritable, std::nullopt), unwritable);
}

TEST(DataDir, AnInstalledProgramUsesThePerUserFolderEvenWhereItCouldWrite)
{
    TempDir prefix;
    std::filesystem::path bin = prefix / "bin";
    std::filesystem::path per_user = prefix / "per-user";
    std::filesystem::create_directories(bin);
    // A writable prefix/bin alone is still a portable copy.
    EXPECT_EQ(choose_data_dir(bin, per_user), bin);

    // A menu entry named quillmere.desktop in share/applications beside the program's bin folder
    // marks an installed copy, which then uses the per-user folder.
    std::filesystem::create_directories(prefix / "share" / "applications");
    write_file(prefix / "share" / "applications" / "quillmere.desktop", "[Desktop Entry]\n");
    EXPECT_EQ(choose_data_dir(bin, per_user), per_user);
    // Another program's menu entry does not make this one installed.
    std::filesystem::rename(
        prefix / "share" / "applications" / "quillmere.desktop", prefix / "share" / "applications" / "other.desktop");
    EXPECT_EQ(choose_data_dir(bin, per_user), bin);
}

// Members are built in declaration order, so data exists before catalogue and icons are derived
// from it. Only icons is created; the catalogue file does not exist at the start.
struct LegacyCopy : ::testing::Test {
    TempDir legacy;
    TempDir data;
    std::filesystem::path catalogue = data / "launcher.db";
    std::filesystem::path icons = data / "icons";
    void SetUp() override { std::filesystem::create_directory(icons); }
};

TEST_F(LegacyCopy, OldestNameIsCopiedUnderTheNewNameAndTheSourceStays)
{
    // The old name lancher.db is copied under the catalogue's path, and the source is kept.
    write_file(legacy / "lancher.db", "old catalogue");
    copy_legacy_data(legacy.path(), catalogue, icons);
    EXPECT_EQ(read_file(catalogue), "old catalogue");
    EXPECT_TRUE(std::filesystem::exists(legacy / "lancher.db"));
}

TEST_F(LegacyCopy, NewerNameWinsWhenBothExist)
{
    write_file(legacy / "lancher.db", "older");
    write_file(legacy / "launcher.db", "newer");
    copy_legacy_data(legacy.path(), catalogue, icons);
    EXPECT_EQ(read_file(catalogue), "newer");
}

// Icons merge file by file: one that already exists keeps its current contents, and a missing one
// is copied.
TEST_F(LegacyCopy, IconsAreAddedButNeverOverwritten)
{
    std::filesystem::create_directory(legacy / "icons");
    write_file(legacy / "icons" / "a.png", "legacy a");
    write_file(legacy / "icons" / "b.png", "legacy b");
    write_file(icons / "a.png", "current a");
    copy_legacy_data(legacy.path(), catalogue, icons);
    EXPECT_EQ(read_file(icons / "a.png"), "current a");
    EXPECT_EQ(read_file(icons / "b.png"), "legacy b");
    EXPECT_FALSE(std::filesystem::exists(catalogue)) << "no legacy catalogue, nothing copied";
}

TEST_F(LegacyCopy, MissingOrUnknownLegacyFolderIsHarmless)
{
    copy_legacy_data(std::nullopt, catalogue, icons);
    copy_legacy_data(legacy / "does-not-exist", catalogue, icons);
    EXPECT_FALSE(std::filesystem::exists(catalogue));
}

TEST(DebugLog, LinesCarryTheBracketedLocalTime)
{
    EXPECT_TRUE(std::regex_match(
        debug_log_time_prefix(std::chrono::system_clock::now()), std::regex(R"(\[\d\d:\d\d:\d\d\.\d\d\d\])")));

    TempDir dir;
    auto log = dir / "debug.log";
    write_file(log, "left over from the last run\n");
    // Enabling the log empties the file. Each log_debug line then starts with the [HH:MM:SS.mmm]
    // prefix and ends with a newline.
    enable_debug_log(log);
    EXPECT_EQ(read_file(log), "") << "the log starts empty on every start";
    log_debug("=== App starting ===");
    log_debug("second");
    EXPECT_TRUE(std::regex_match(read_file(log),
        std::regex(R"(\[\d\d:\d\d:\d\d\.\d\d\d\] === App starting ===\n\[\d\d:\d\d:\d\d\.\d\d\d\] second\n)")));
}

TEST(AtomicWrite, ReplacesWholeAndLeavesNothingBehindOnFailure)
{
    TempDir dir;
    auto target = dir / "settings.json";
    write_file(target, "old");
    ASSERT_TRUE(write_file_atomically(target, "new contents").has_value());
    EXPECT_EQ(read_file(target), "new contents");

    // A directory in the target's place makes the final rename fail, even for root.
    auto occupied = dir / "occupied";
    std::filesystem::create_directory(occupied);
    write_file(occupied / "inside", "kept");
    // A non-empty directory at the target makes the replacement fail, and its contents survive.
    auto refused = write_file_atomically(occupied, "newer");
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(refused.error().empty());
    EXPECT_EQ(read_file(occupied / "inside"), "kept");

    auto missing_folder = write_file_atomically(dir / "no-such-folder" / "settings.json", "x");
    ASSERT_FALSE(missing_folder.has_value());
    EXPECT_EQ(missing_folder.error(), "No such file or directory");
    // Only the target and the occupied folder remain, so neither failure left a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
        << "the target and the occupied folder, no temporary file";
}

} // namespace
} // namespace quill
