#include <string>

#include <gtest/gtest.h>

#include "core/theme/reg_query_theme.h"

namespace quill::testing {
namespace {

// Outputs of the registry tool as Windows prints them (CR LF lines, four-space columns).
TEST(RegQueryTheme, DarkUnlessTheValueIsOne)
{
    const std::string key
        = "\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize\r\n";
    const struct {
        std::string output;
        bool dark;
    } cases[] = {
        { key + "    AppsUseLightTheme    REG_DWORD    0x1\r\n\r\n", false },
        { key + "    AppsUseLightTheme    REG_DWORD    0x0\r\n\r\n", true },
        // Missing value or key: the tool writes its error to standard error, nothing to standard output.
        { "", true },
        { "reg: Unable to find the specified registry key\r\n", true }, // Wine writes it to standard output
        { "\xFF\xFE garbage 0x1", false }, // invalid UTF-8 around the value changes nothing
    };
    for (const auto& [output, dark] : cases)
        EXPECT_EQ(theme::reg_query_says_dark(output), dark) << output;
}

} // namespace
} // namespace quill::testing
