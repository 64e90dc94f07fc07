#include <string>

#include <gtest/gtest.h>

#include "core/text/utf8.h"
#include "core/text/white_space.h"

namespace quill::testing {
namespace {

TEST(WhiteSpace, TrimsEveryWhiteSpaceCharacterAtBothEndsOnly)
{
    for (char32_t code_point = 0; code_point <= 0x3000; ++code_point) {
        if (!is_white_space(code_point))
            continue;
        std::string space;
        append_utf8(space, code_point);
        const std::string text = space + space + "a" + space + "b" + space;
        EXPECT_EQ(trim_white_space(text), "a" + space + "b") << std::hex << static_cast<std::uint32_t>(code_point);
    }
}

TEST(WhiteSpace, IllFormedBytesAreNotWhiteSpace)
{
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        { "\xC0\xA0x\xC0\xA0", "\xC0\xA0x\xC0\xA0" }, // overlong space
        { "\xA0x\x80\x80", "\xA0x\x80\x80" }, // stray continuation bytes, one the tail of U+2000
        { " \xE3\x80", "\xE3\x80" }, // a cut ideographic space stays, the space before it goes
        { "\xE3\x80\x80\xE3", "\xE3" },
        { "\xF0\xE3\x80\x80", "\xF0" }, // a lead byte without its tail before a whole space
        { "", "" },
        { " \t\r\n", "" },
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(trim_white_space(text), trimmed);
}

} // namespace
} // namespace quill::testing
