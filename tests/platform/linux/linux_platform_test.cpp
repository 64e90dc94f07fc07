/*
 * Tests the Linux backend's autostart support and two of its basics. First, the XDG autostart
 * entry's Exec line carries the executable path quoted and escaped so that it reaches the program
 * unchanged. Second, set_autostart writes that entry under XDG_CONFIG_HOME and deletes it again.
 * Third, the platform yields random bytes and the running test's own path. The autostart test sets
 * XDG_CONFIG_HOME before creating the platform and unsets it at its end.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/linux/autostart_entry.h"
#include "platform/linux/linux_platform.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using testing::read_file;
using testing::TempDir;

TEST(AutostartEntry, ExecQuotesAnyPathSoItReachesTheProgramUnchanged)
{
    struct Case {
        const char* path;
        const char* exec_line;
    };
    // Each special character is escaped twice, once for the quoted argument and once for the
    // desktop entry string. So "$" becomes "\\$" in the file, a backslash becomes four
    // backslashes, and "%" becomes "%%".
    for (auto [path, exec_line] : {
             Case { "/opt/quill/quillmere", R"(Exec="/opt/quill/quillmere")" },
             Case { "/home/a b/quillmere", R"(Exec="/home/a b/quillmere")" },
             Case { "/x/$HOME/`id`/q\"m", R"(Exec="/x/\\$HOME/\\`id\\`/q\\"m")" },
             Case { "/x/back\\slash/100%/q", R"(Exec="/x/back\\\\slash/100%%/q")" },
         }) {
        auto text = linux_desktop::autostart_entry_text(path);
        // Newlines on both sides make the expected Exec text match only a whole line, not the
        // prefix of a longer one.
        EXPECT_NE(text.find(std::string("\n") + exec_line + "\n"), std::string::npos) << text;
    }
}

TEST(LinuxPlatform, AutostartWritesAndRemovesTheXdgEntry)
{
    TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    auto platform = make_linux_platform("/opt/quill/quillmere");
    auto entry = config / "autostart" / "quillmere.desktop";

    // Entry path: the autostart folder under the temporary XDG_CONFIG_HOME, file
    // quillmere.desktop.
    ASSERT_TRUE(platform->set_autostart(true).has_value());
    EXPECT_NE(read_file(entry).find("Exec=\"/opt/quill/quillmere\"\n"), std::string::npos);
    ASSERT_TRUE(platform->set_autostart(false).has_value());
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Switching off when no entry exists still succeeds.
    EXPECT_TRUE(platform->set_autostart(false).has_value()) << "switching off twice is not an error";

    // The legacy data folder is derived from the same XDG_CONFIG_HOME.
    EXPECT_EQ(platform->legacy_data_dir(), config.path() / "com.launcher.app");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(LinuxPlatform, RandomBytesAndOwnPath)
{
    auto platform = make_linux_platform({});
    std::array<std::byte, 64> first {};
    std::array<std::byte, 64> second {};
    ASSERT_TRUE(platform->random_bytes(first).has_value());
    ASSERT_TRUE(platform->random_bytes(second).has_value());
    // Two 64-byte draws that matched would point to a fixed or unseeded source, not chance.
    EXPECT_NE(first, second);
    auto self = platform->executable_path();
    ASSERT_TRUE(self.has_value());
    // With an empty path given to make_linux_platform, executable_path still names the running
    // test binary.
    EXPECT_EQ(self->filename(), "linux_platform_tests");
}

} // namespace
} // namespace quill
