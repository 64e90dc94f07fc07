// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellapi.h>
// clang-format on

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/launching/windows_command_line.h"
#include "platform/windows/wide_text.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using windows_desktop::narrow;
using windows_desktop::wide;

// The convention must give back every argument exactly as the system's own splitter reads it.
TEST(WindowsCommandLine, RoundTripsThroughTheSystemsSplitter)
{
    const std::vector<std::string> arguments {
        "C:\\Program Files\\App\\app.exe",
        "",
        "plain",
        "two words",
        "tab\there",
        "say \"hi\"",
        "trailing\\",
        "trailing space\\",
        "C:\\dir with space\\\\",
        "\\\\server\\share\\\"quoted\"\\",
        "a&b|c;d^e%PATH%(x)<y>",
        "\"",
        "\\\"",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
    };
    for (bool quote_last : { false, true }) {
        const std::wstring line = wide(launching::windows_command_line(arguments, quote_last));
        int count = 0;
        wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        std::vector<std::string> read;
        for (int i = 0; i < count; ++i)
            read.push_back(narrow(split[i]));
        LocalFree(split);
        EXPECT_EQ(read, arguments) << narrow(line);
    }
}

} // namespace
} // namespace quill::testing
