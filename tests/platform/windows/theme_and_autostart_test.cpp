// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/windows/autostart_value.h"
#include "platform/windows/system_theme.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using namespace windows_desktop;

// No value deletes AppsUseLightTheme under HKEY_CURRENT_USER; any other value writes it as a
// DWORD.
void set_light_theme_value(std::optional<DWORD> value)
{
    if (!value) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme");
        return;
    }
    // A failed write returns only from this helper, and the calling test goes on with the old
    // value.
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", REG_DWORD, &*value, sizeof *value),
        ERROR_SUCCESS);
}

// Through the real registry tool of the prefix, as the launcher asks at start-up.
TEST(SystemTheme, LightOnlyWhenTheRegistrySaysSo)
{
    // The test starts with no value and removes it again at the end, so each run starts from the
    // same state.
    set_light_theme_value(std::nullopt);
    EXPECT_TRUE(system_prefers_dark()); // no value: the tool fails and prints no value
    set_light_theme_value(1);
    EXPECT_FALSE(system_prefers_dark());
    set_light_theme_value(0);
    EXPECT_TRUE(system_prefers_dark());
    set_light_theme_value(std::nullopt);
}

// Yields nothing when the value is missing, is not a REG_SZ, or does not fit in the 1024-character
// buffer; the size passed is in bytes.
std::optional<std::wstring> autostart_command()
{
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, autostart_key, autostart_value_name, RRF_RT_REG_SZ, nullptr, value, &size)
        != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

TEST(Autostart, TheRunValueNamesTheQuotedProgramAndGoesAgain)
{
    // The spaces, parentheses and ampersand in the path require the stored command to be quoted.
    const std::filesystem::path program = L"C:\\Program Files\\Quill (x) & co\\quillmere.exe";
    auto platform = make_windows_platform(program);
    ASSERT_TRUE(platform->set_autostart(true));
    EXPECT_EQ(autostart_command(), L"\"C:\\Program Files\\Quill (x) & co\\quillmere.exe\"");
    ASSERT_TRUE(platform->set_autostart(false));
    EXPECT_EQ(autostart_command(), std::nullopt);
    EXPECT_TRUE(platform->set_autostart(false)); // already off
}

TEST(Autostart, AnUnknownProgramPathIsAFailureNotAnEmptyValue)
{
    // An empty program path must make set_autostart fail and write no Run value.
    auto platform = make_windows_platform({});
    EXPECT_FALSE(platform->set_autostart(true));
    EXPECT_EQ(autostart_command(), std::nullopt);
}

} // namespace
} // namespace quill::testing
