#include <string>

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/text/utf8.h"

namespace quill::testing {
namespace {

bool json_can_write(const std::string& text)
{
    try {
        static_cast<void>(Json(text).dump());
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

// Whatever the check lets into the catalogue must be writable into a reply later, and nothing
// writable may be refused.
TEST(CatalogueUtf8, AcceptsExactlyWhatJsonRepliesCanCarry)
{
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        { "", true },
        { "plain ascii", true },
        { "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x9a\x80", true },
        { "\xed\x9f\xbf", true }, // U+D7FF, last before the surrogates
        { "\xee\x80\x80", true }, // U+E000, first after them
        { "\xf4\x8f\xbf\xbf", true }, // U+10FFFF
        { "\xff", false },
        { "\xc3", false }, // cut short
        { "\xe6\x97", false }, // cut short
        { "\xc0\xaf", false }, // overlong "/"
        { "\xe0\x80\xaf", false }, // overlong "/"
        { "\xf0\x80\x80\xaf", false }, // overlong "/"
        { "\xed\xa0\x80", false }, // U+D800 surrogate
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\x80", false }, // stray continuation
        { "\xc3\x28", false }, // continuation missing
        { "\xe6\x97\x28", false },
        { "\xf0\x9f\x9a", false },
    };
    for (const auto& [bytes, valid] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(is_valid_utf8(bytes), valid);
        EXPECT_EQ(json_can_write(bytes), valid);
    }
}

} // namespace
} // namespace quill::testing
