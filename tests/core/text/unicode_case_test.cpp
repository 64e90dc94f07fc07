#include <string>

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "core/text/unicode_case.h"

namespace quill {
namespace {

TEST(UnicodeCase, LowerCaseUsesFullMappingsWhateverTheLocale)
{
    struct Case {
        std::string input;
        std::string lowered;
    };
    const Case cases[] = {
        { "Setup.EXE", "setup.exe" }, // ASCII
        { "ÄÖÜ Straße", "äöü straße" }, // Latin-1
        { "ẞ", "ß" }, // capital sharp s
        { "İstanbul", "i\u0307stanbul" }, // grows: one code point becomes two
        { "ΟΔΟΣ", "οδο\u03c2" }, // final sigma, as the mapping outside any locale gives it
        { "ＡＢＣ 設定", "ａｂｃ 設定" }, // fullwidth letters, and text without case
        { "", "" }, // nothing
        { "A\377B", "a\uFFFDb" }, // ill-formed bytes (here 0xFF)
    };
    for (const auto& [input, lowered] : cases)
        EXPECT_EQ(lower_case(input), lowered) << input;
}

TEST(PathText, IllFormedPartsBecomeOneReplacementCharacterEach)
{
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        { "/opt/Übung/run", "/opt/Übung/run" },
        { "a\377b", "a\uFFFDb" },
        { "\342\202x", "\uFFFDx" }, // a cut-short sequence (0xE2 0x82) is one part
        { "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD" }, // an encoded surrogate is three
        { "\xc0\xaf", "\uFFFD\uFFFD" }, // overlong
        { "end\xf0\x9f\x98", "end\uFFFD" },
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(replace_invalid_utf8(bytes), text);
#ifndef _WIN32
        // POSIX paths are bytes, and these are such paths.
        EXPECT_EQ(path_text(std::filesystem::path(bytes)), text);
#endif
    }
#ifdef _WIN32
    // Windows paths are UTF-16 units: the units that are not text are unpaired surrogates.
    struct WideCase {
        std::wstring units;
        std::string text;
    };
    const WideCase wide_cases[] = {
        { L"C:\\opt\\\u00DCbung\\run", "C:\\opt\\Übung\\run" },
        { L"C:\\\U0001F600", "C:\\\U0001F600" }, // a pair is one character
        { std::wstring(L"a") + wchar_t(0xD800) + L"b", "a\uFFFDb" }, // a high surrogate alone
        { std::wstring(L"a") + wchar_t(0xDC00) + wchar_t(0xD800), "a\uFFFD\uFFFD" }, // in the wrong order
    };
    for (const auto& [units, text] : wide_cases)
        EXPECT_EQ(path_text(std::filesystem::path(units)), text);
    EXPECT_EQ(path_from_text("/opt/Übung"), std::filesystem::path(L"/opt/\u00DCbung"));
#else
    EXPECT_EQ(path_from_text("/opt/Übung"), std::filesystem::path("/opt/Übung"));
#endif
}

} // namespace
} // namespace quill
