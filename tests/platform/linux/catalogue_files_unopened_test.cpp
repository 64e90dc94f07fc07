#include <array>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/catalogue/catalogue_files.h"
#include "platform/linux/linux_platform.h"
#include "support/temp_dir.h"

namespace quill::testing {
namespace {

// Whether another process sees a write lock of ours on the file's first byte. A lock of our own
// process is invisible to F_GETLK here, so the question goes to a child.
bool another_process_sees_our_lock(const std::filesystem::path& file)
{
    pid_t child = fork();
    if (child == 0) {
        int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        struct flock probe { };
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_len = 1;
        bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        _exit(held ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// SQLite's locks are the process's: any open and close of the file elsewhere in the process drops
// them. Reading a file's type (for its icon) or its head (to classify it) must leave the catalogue's
// files unopened, whatever their content and mode.
TEST(CatalogueFilesUnopened, IconsAndClassifyingLeaveTheLocksOnTheCatalogueFilesInPlace)
{
    TempDir dir;
    auto platform = make_linux_platform("/opt/quill/quillmere");
    const std::string name(catalogue::kCatalogueFileName);
    for (const auto& file_name : std::array { name, name + "-wal", name + "-shm", name + "-journal" }) {
        auto file = dir / file_name;
        // No name or content GIO knows for sure: a type found from the content would need a read.
        write_file(file, std::string("\x01\x02 not a known format \x03", 24));
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock lock { };
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_len = 1;
        ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
        ASSERT_TRUE(another_process_sees_our_lock(file));

        static_cast<void>(platform->file_icon(file));
        EXPECT_TRUE(another_process_sees_our_lock(file)) << file_name << ": the icon lookup opened it";
        EXPECT_EQ(platform->classify_file(file), FileRole::Other) << file_name;
        EXPECT_TRUE(another_process_sees_our_lock(file)) << file_name << ": classifying opened it";
        ::close(fd);
    }
}

TEST(CatalogueFilesUnopened, OnlyTheCatalogueAndItsSideFilesAreRecognised)
{
    for (const auto& [name, expected] : std::array<std::pair<const char*, bool>, 9> { {
             { "launcher.db", true },
             { "launcher.db-wal", true },
             { "launcher.db-shm", true },
             { "launcher.db-journal", true },
             { "launcher.db.bak", false },
             { "launcher.dbx", false },
             { "my-launcher.db", false },
             { "launcher.db-walrus", false },
             { "settings.json", false },
         } })
        EXPECT_EQ(catalogue::is_catalogue_file_name(name), expected) << name;
}

} // namespace
} // namespace quill::testing
