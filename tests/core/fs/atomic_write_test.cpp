/*
 * Checks write_file_atomically and remove_abandoned_temporary_files. On POSIX systems it checks
 * that a rewritten file keeps the old file's permission bits under a wide-open umask. It also
 * checks that cleanup removes only temporary files named for the target whose writer process is
 * gone. The last test runs on every platform and covers a folder that does not exist.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/fs/atomic_write.h"
#include "support/finished_process.h"
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quill {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

#ifndef _WIN32
using testing::pid_of_a_finished_process;

TEST(AtomicWrite, TheNewFileHasTheOldFilesModeFromTheStart)
{
    TempDir dir;
    auto target = dir / "settings.json";
    // Each mode is tried in turn on the same target, which is first rewritten with "old" so the
    // mode comes from the file being replaced.
    for (mode_t mode : { 0600, 0640, 0644 }) {
        write_file(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        // A umask that would open a private file up if the mode were applied only after the rename.
        mode_t previous = ::umask(0);
        auto written = write_file_atomically(target, "new");
        ::umask(previous);
        ASSERT_TRUE(written) << written.error();
        struct stat after { };
        ASSERT_EQ(::stat(target.c_str(), &after), 0);
        // Only permission bits are compared, because the file type bits are masked off.
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_EQ(read_file(target), "new");
    }
}

TEST(AtomicWrite, TemporaryFilesOfKilledWritersAreRemovedAndNothingElse)
{
    TempDir dir;
    auto target = dir / "settings.json";
    write_file(target, "{}");
    // Three process ids are used: one that has ended, the test's parent, which is still running,
    // and the test itself.
    const std::string dead = std::to_string(pid_of_a_finished_process());
    const std::string alive = std::to_string(::getppid());
    const std::string own = std::to_string(::getpid());

    // Removed names have the shape ".<target name>.<pid>.<number>.tmp", with a dead pid and any
    // number.
    std::vector<std::string> removed { "." + std::string("settings.json.") + dead + ".0.tmp",
        ".settings.json." + dead + ".17.tmp" };
    // Kept are files of a live process or of the current one, files for another target, and names
    // with a malformed pid, a missing number, a missing leading dot or an extra suffix.
    std::vector<std::string> kept { ".settings.json." + alive + ".0.tmp", ".settings.json." + own + ".3.tmp",
        ".other.json." + dead + ".0.tmp", ".settings.json.x" + dead + ".0.tmp", ".settings.json." + dead + ".tmp",
        "settings.json." + dead + ".0.tmp", ".settings.json." + dead + ".0.tmp.keep" };
    for (const auto& name : removed)
        write_file(dir / name, "partial");
    for (const auto& name : kept)
        write_file(dir / name, "other");

    // The return value counts only the files removed.
    EXPECT_EQ(remove_abandoned_temporary_files(target), static_cast<int>(removed.size()));
    for (const auto& name : removed)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(read_file(target), "{}");
}
#endif

TEST(AtomicWrite, RemovingTemporaryFilesInAMissingFolderDoesNothing)
{
    TempDir dir;
    // A missing folder is not an error; the count is simply zero.
    EXPECT_EQ(remove_abandoned_temporary_files(dir / "gone" / "settings.json"), 0);
}

} // namespace
} // namespace quill
