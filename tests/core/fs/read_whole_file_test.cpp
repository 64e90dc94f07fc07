#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/fs/read_whole_file.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using testing::TempDir;

// A read that fails after the file opened (a folder here; a /proc file whose process ended in the
// field) is an answer, never an exception.
TEST(ReadWholeFile, EveryByteOrNothingNeverAnException)
{
    TempDir dir;
    const std::string bytes("a\0b\xff", 4);
    testing::write_file(dir.path() / "file", bytes + std::string(10000, 'x'));
    EXPECT_EQ(read_whole_file(dir.path() / "file"), bytes + std::string(10000, 'x'));
    EXPECT_EQ(read_whole_file(dir.path() / "missing"), std::nullopt);
    std::optional<std::string> folder;
    EXPECT_NO_THROW(folder = read_whole_file(dir.path()));
    EXPECT_EQ(folder, std::nullopt);
}

} // namespace
} // namespace quill
