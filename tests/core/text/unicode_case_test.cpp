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
        EXPECT_EQ(path_text(std::filesystem::path(bytes)), text);
    }
    EXPECT_EQ(path_from_text("/opt/Übung"), std::filesystem::path("/opt/Übung"));
}

} // namespace
} // namespace quill
