/*
 * Tests a depth check that counts bracket nesting in raw JSON text, and a parse wrapper that
 * refuses too-deep text before parsing it. The check must ignore brackets inside strings,
 * including after escaped quotes. The wrapper reports depth failures and syntax failures with
 * different messages.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/json/bounded_json.h"

namespace quill {
namespace {

// Returns depth opening characters followed by as many closing ones, so nested(2) is "[[]]".
std::string nested(int depth, char open = '[', char close = ']')
{
    return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

TEST(BoundedJson, NestingIsCountedOutsideStringsOnly)
{
    struct Case {
        std::string text;
        bool too_deep;
    };
    for (const Case& c : {
             // The limit is 128 levels, and an enclosing object counts as one of them: brace plus
             // 127 passes, brace plus 128 fails. In the escaped-backslash case the string closes
             // after "\\", so the 200 brackets after it count, giving 1 + 200 = 201 levels. A run
             // of 100 000 closing brackets never raises the depth.
             Case { nested(128), false },
             Case { nested(129), true },
             Case { "{\"a\":" + nested(127) + "}", false },
             Case { "{\"a\":" + nested(128) + "}", true },
             Case { "[" + nested(127) + "," + nested(127) + "]", false }, // siblings do not add up
             Case { "\"" + std::string(1000, '[') + "\"", false },
             Case { "[\"\\\"" + std::string(1000, '{') + "\"]", false }, // an escaped quote does not end the string
             Case { "[\"\\\\\"" + nested(200) + "]", true }, // an escaped backslash does
             Case { std::string(100'000, '['), true }, // unclosed
             Case { std::string(100'000, ']'), false },
         }) {
        EXPECT_EQ(json_nesting_exceeds(c.text), c.too_deep) << c.text.substr(0, 40);
    }
}

TEST(BoundedJson, DeepTextIsRefusedBeforeParsingAndOtherTextParsesAsUsual)
{
    // The 100 000-deep array exceeds the limit, so the text is refused without being parsed.
    auto deep = parse_bounded_json("{\"x\": " + nested(100'000) + ", \"y\": 1}");
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error(), "nested deeper than 128 levels");

    auto bad = parse_bounded_json("{\"x\": ");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "not valid JSON");

    // The "]]]" inside the string must not close the array, or element 1 would be lost.
    auto fine = parse_bounded_json("{\"x\": " + nested(100) + ", \"y\": [1, \"]]]\"]}");
    ASSERT_TRUE(fine) << fine.error();
    EXPECT_EQ((*fine)["y"][1], "]]]");
}

} // namespace
} // namespace quill
