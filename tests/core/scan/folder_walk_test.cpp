#include <algorithm>
#include <set>

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/scan/folder_walk.h"
#include "support/temp_dir.h"

namespace quill::scan {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::write_file;

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    write_file(file, "x");
}

// The found files as paths relative to `folder`, for comparing as a set.
std::set<fs::path> relative(const std::vector<fs::path>& files, const fs::path& folder)
{
    std::set<fs::path> names;
    for (const auto& file : files)
        names.insert(file.lexically_relative(folder));
    return names;
}

TEST(FolderWalk, FindsFilesDownToDepthFiveWithoutEnteringDirectoryLinks)
{
    TempDir dir;
    auto folder = dir / "start";
    touch(folder / "top.exe");
    touch(folder / "a/b/c/d/tool.exe"); // depth 5: found
    touch(folder / "a/b/c/d/e/deep.exe"); // depth 6: not
    touch(folder / "real/inner.exe");
    touch(dir / "outside.exe");
    fs::create_directory_symlink(folder / "real", folder / "link_to_real");
    fs::create_directory_symlink(folder, folder / "loop");
    fs::create_directory_symlink(dir.path(), folder / "real/up");
    fs::create_symlink(dir / "outside.exe", folder / "file_link.exe");

    std::set<fs::path> expected { "top.exe", "a/b/c/d/tool.exe", "real/inner.exe", "file_link.exe" };
    EXPECT_EQ(relative(files_under(folder), folder), expected);

    // The folder itself is followed when it is a link, and the found paths go through it.
    fs::create_directory_symlink(folder, dir / "start_link");
    auto through_link = files_under(dir / "start_link");
    EXPECT_EQ(relative(through_link, dir / "start_link"), expected);

    EXPECT_EQ(relative(files_under(folder, 1), folder), (std::set<fs::path> { "top.exe", "file_link.exe" }));
}

TEST(FolderWalk, ADirectorysFilesComeRightAfterIt)
{
    TempDir dir;
    for (const char* name : { "x/1", "x/y/2", "x/y/3", "x/4", "z/5", "6", "z/w/7" })
        touch(dir / name);

    auto files = files_under(dir.path());
    ASSERT_EQ(files.size(), 7u);
    // Whatever order the file system lists, each subtree's files form one unbroken run.
    for (const char* subtree : { "x", "x/y", "z", "z/w" }) {
        auto prefix = (dir / subtree).make_preferred().string() + char(fs::path::preferred_separator);
        auto inside = [&](const fs::path& file) { return file.string().starts_with(prefix); };
        auto first = std::find_if(files.begin(), files.end(), inside);
        auto after = std::find_if_not(first, files.end(), inside);
        EXPECT_EQ(std::count_if(after, files.end(), inside), 0) << subtree;
    }
}

TEST(FolderWalk, UnreadableEntriesAreLeftOutSilently)
{
#ifdef _WIN32
    GTEST_SKIP() << "made of POSIX permission bits and symbolic links";
#else
    TempDir dir;
    touch(dir / "kept.exe");
    fs::create_symlink(dir / "missing.exe", dir / "dangling.exe");
    fs::create_symlink(dir / "self_loop", dir / "self_loop");
    touch(dir / "locked/hidden.exe");
    fs::permissions(dir / "locked", fs::perms::none);

    std::set<fs::path> expected { "kept.exe" };
    // Permissions do not stop the superuser, who reads the locked directory like any other.
    if (::geteuid() == 0)
        expected.insert("locked/hidden.exe");
    EXPECT_EQ(relative(files_under(dir.path()), dir.path()), expected);
    EXPECT_TRUE(files_under(dir / "kept.exe").empty());
    EXPECT_TRUE(files_under(dir / "no such folder").empty());

    fs::permissions(dir / "locked", fs::perms::owner_all);
#endif
}

#ifndef _WIN32
// Names that are not UTF-8 would be stored with replacement characters and never open again; they are
// left out, and so is everything below a folder so named.
TEST(FolderWalk, NamesThatAreNotTextAreSkipped)
{
    TempDir dir;
    touch(dir / "kept.exe");
    touch(dir / "caf\xC3\xA9.exe"); // valid UTF-8: kept
    touch(dir / "bad\xFF.exe");
    touch(dir / "latin1-\xE9/inner.exe");
    EXPECT_EQ(relative(files_under(dir.path()), dir.path()), (std::set<fs::path> { "kept.exe", "caf\xC3\xA9.exe" }));
}
#endif

} // namespace
} // namespace quill::scan
