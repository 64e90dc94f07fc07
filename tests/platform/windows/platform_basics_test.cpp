// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "core/trigger/key_combination.h"
#include "platform/windows/windows_platform.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

// environment_variable returns the value as UTF-8 and distinguishes three states: set, set to
// empty, and absent.
TEST(PlatformBasics, EnvironmentTellsAnEmptyValueFromAMissingOne)
{
    auto platform = make_windows_platform({});
    // The wide value is set directly with the system call, so the expected UTF-8 comes from the
    // platform's own conversion.
    SetEnvironmentVariableW(L"QUILL_TEST_VALUE", L"caf\u00e9 \u65e5");
    EXPECT_EQ(platform->environment_variable("QUILL_TEST_VALUE"), "caf\xC3\xA9 \xE6\x97\xA5");
    SetEnvironmentVariableW(L"QUILL_TEST_VALUE", L"");
    EXPECT_EQ(platform->environment_variable("QUILL_TEST_VALUE"), "");
    // Passing nullptr deletes the variable, which must read as nullopt, not as an empty string.
    SetEnvironmentVariableW(L"QUILL_TEST_VALUE", nullptr);
    EXPECT_EQ(platform->environment_variable("QUILL_TEST_VALUE"), std::nullopt);
}

TEST(PlatformBasics, ClockAndRandomSourceAndFolders)
{
    auto platform = make_windows_platform({});
    const auto now
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Allows two seconds of difference for the time between the two readings.
    EXPECT_LE(std::abs(platform->unix_seconds_now() - now), 2);

    std::array<std::byte, 64> first {};
    std::array<std::byte, 64> second {};
    ASSERT_TRUE(platform->random_bytes(first));
    ASSERT_TRUE(platform->random_bytes(second));
    // Two 64-byte draws should differ. Equal draws would point to a fixed source.
    EXPECT_NE(first, second);

    EXPECT_TRUE(std::filesystem::is_directory(platform->temp_dir()));
    auto executable = platform->executable_path();
    ASSERT_TRUE(executable);
    // The executable path names the test binary itself.
    EXPECT_EQ(executable->filename(), L"windows_platform_tests.exe");
    auto legacy = platform->legacy_data_dir();
    ASSERT_TRUE(legacy);
    // Only the legacy folder's name and the existence of its parent are checked, since the folder
    // itself need not exist.
    EXPECT_EQ(legacy->filename(), L"com.launcher.app");
    EXPECT_TRUE(std::filesystem::is_directory(legacy->parent_path()));

    // Where the data goes when the program's own folder cannot be written.
    auto per_user = platform->per_user_data_dir();
    ASSERT_TRUE(per_user);
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    // The per-user fallback is the Quillmere folder under LOCALAPPDATA.
    EXPECT_EQ(*per_user, std::filesystem::path(local) / L"Quillmere");
}

// Presses cannot be sent under Wine, but the system's ledger of taken combinations is real.
TEST(GlobalShortcuts, ACombinationHeldElsewhereIsReportedAndFreedAgain)
{
    // Two separate platform instances register in the same process, and the system refuses a
    // combination that is already registered.
    auto holder = make_windows_platform({});
    auto other = make_windows_platform({});
    auto combination = parse_key_combination("Ctrl+Alt+Shift+F9");
    ASSERT_TRUE(combination);
    ASSERT_TRUE(holder->register_global_shortcut(*combination, [] {}));
    auto taken = other->register_global_shortcut(*combination, [] {});
    ASSERT_FALSE(taken);
    // taken marks a conflict with an existing registration, as distinct from other refusals.
    EXPECT_TRUE(taken.error().taken) << taken.error().text;
    holder->unregister_global_shortcuts();
    // Once the holder unregisters, the same combination becomes free for the other instance.
    EXPECT_TRUE(other->register_global_shortcut(*combination, [] {}));
    // Released so that the combination stays free for later tests.
    other->unregister_global_shortcuts();

    auto unknown = parse_key_combination("Ctrl+\xE2\x82\xAC"); // the euro sign: no key on a US layout
    ASSERT_TRUE(unknown);
    auto refused = holder->register_global_shortcut(*unknown, [] {});
    ASSERT_FALSE(refused);
    // A key the layout cannot produce is refused, but not reported as taken.
    EXPECT_FALSE(refused.error().taken);
}

} // namespace
} // namespace quill::testing
