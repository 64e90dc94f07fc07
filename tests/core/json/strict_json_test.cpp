/*
 * Tests a strict JSON parser that refuses anything outside the grammar, and also duplicate keys, a
 * byte-order mark, invalid UTF-8 and unpaired surrogate escapes. Every failure message ends in a
 * one-based line and column. Accepted text yields the value and lookups from a JSON Pointer to
 * where a value or a member name begins. Number kinds, escape decoding, member order, the depth
 * cap and large inputs are checked as well.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/json/strict_json.h"

namespace quill {
namespace {

// Pairs an input with the exact error text it must produce.
struct BadText {
    std::string text;
    std::string message;
};

class StrictJsonRejects : public ::testing::TestWithParam<BadText> { };

// The message is compared whole, position included, so a column that is off by one fails the case.
TEST_P(StrictJsonRejects, WithMessageAndPosition)
{
    auto parsed = parse_strict_json(GetParam().text);
    ASSERT_FALSE(parsed) << "accepted: " << GetParam().text;
    EXPECT_EQ(parsed.error(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Grammar, StrictJsonRejects,
    ::testing::Values(BadText { "", "EOF while parsing a value at line 1 column 1" },
        BadText { "  \n", "EOF while parsing a value at line 2 column 1" },
        BadText { "hello", "expected value at line 1 column 1" }, BadText { "+1", "expected value at line 1 column 1" },
        BadText { "NaN", "expected value at line 1 column 1" },
        BadText { "{}\n x", "trailing characters at line 2 column 2" },
        BadText { "{\n  \"a\": 1\n}\n}", "trailing characters at line 4 column 1" },
        BadText { "{\n  \"a\": 1,\n", "EOF while parsing an object at line 3 column 1" },
        BadText { "{", "EOF while parsing an object at line 1 column 2" },
        BadText { "{\"a\"", "EOF while parsing an object at line 1 column 5" },
        BadText { "[1,2", "EOF while parsing a list at line 1 column 5" },
        BadText { "[", "EOF while parsing a list at line 1 column 2" },
        BadText { "[1,]", "trailing comma at line 1 column 4" },
        BadText { "{\"a\":1,}", "trailing comma at line 1 column 8" },
        BadText { "{1:2}", "key must be a string at line 1 column 2" },
        BadText { "{\"a\" 1}", "expected `:` at line 1 column 6" },
        BadText { "[1 2]", "expected `,` or `]` at line 1 column 4" },
        BadText { "{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8" },
        BadText { "\"abc", "EOF while parsing a string at line 1 column 5" },
        BadText { "\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3" },
        BadText { "\"\\x\"", "invalid escape at line 1 column 3" },
        BadText { "\"\\u12G4\"", "invalid escape at line 1 column 6" },
        BadText { "\"\\u12", "EOF while parsing a string at line 1 column 6" },
        BadText { "tru", "EOF while parsing a value at line 1 column 4" },
        BadText { "trux", "expected ident at line 1 column 4" },
        BadText { "nul", "EOF while parsing a value at line 1 column 4" },
        BadText { "01", "invalid number at line 1 column 2" },
        BadText { "-", "EOF while parsing a value at line 1 column 2" },
        BadText { "-a", "invalid number at line 1 column 2" },
        BadText { "1.", "EOF while parsing a value at line 1 column 3" },
        BadText { "1.e5", "invalid number at line 1 column 3" },
        BadText { "1e+", "EOF while parsing a value at line 1 column 4" },
        BadText { "[1e400]", "number out of range at line 1 column 2" },
        BadText { "-1.5e99999999999999999999", "number out of range at line 1 column 1" }));

// Columns count characters, not bytes. In "\n\"é\xC0\x80\"" the quote is column 1 and é is column
// 2, so the overlong sequence is at column 3. Duplicate keys are reported at the repeated key's
// opening quote, and only within one object: in [{"x":1},{"x":1,"x":1}] the x in the first object
// is no duplicate, and the error is at column 17. Surrogate errors point at the backslash of the
// offending escape.
INSTANTIATE_TEST_SUITE_P(Strictness, StrictJsonRejects,
    ::testing::Values(BadText { "\xEF\xBB\xBF{}", "byte-order mark not allowed at line 1 column 1" },
        BadText { "{\"a\":1,\n \"a\":2}", "duplicate field `a` at line 2 column 2" },
        BadText { "{\"a\":{\"b\":1,\"b\":2}}", "duplicate field `b` at line 1 column 13" },
        BadText { "[{\"x\":1},{\"x\":1,\"x\":1}]", "duplicate field `x` at line 1 column 17" },
        BadText { "\"a\xFF\"", "invalid UTF-8 at line 1 column 3" },
        BadText { "\n\"\xC3\xA9\xC0\x80\"", "invalid UTF-8 at line 2 column 3" }, // overlong
        BadText { "\"\xED\xA0\x80\"", "invalid UTF-8 at line 1 column 2" }, // encoded surrogate
        BadText { "\"\xF4\x90\x80\x80\"", "invalid UTF-8 at line 1 column 2" }, // above U+10FFFF
        BadText { "\"\xE2\x82\"", "invalid UTF-8 at line 1 column 2" }, // cut short
        BadText { "\"\\ud800\"", "lone leading surrogate in hex escape at line 1 column 2" },
        BadText { "\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 2" },
        BadText { "\"x\\ud800\\n\"", "lone leading surrogate in hex escape at line 1 column 3" },
        BadText { "\"\\udc00\"", "lone trailing surrogate in hex escape at line 1 column 2" },
        BadText { "\"\\udbff\\udbff\"", "lone leading surrogate in hex escape at line 1 column 2" }));

// Non-negative integers that fit 64 unsigned bits stay unsigned, and negative ones that fit 64
// signed bits stay signed. A fraction, an exponent or an integer past either range becomes a
// double. 1E-400 underflows to 0.0 and is accepted, unlike 1e400, which is refused as out of
// range.
TEST(StrictJson, NumbersKeepTheirKind)
{
    struct Case {
        std::string text;
        Json::value_t kind;
    };
    for (const Case& c : {
             Case { "0", Json::value_t::number_unsigned },
             Case { "18446744073709551615", Json::value_t::number_unsigned },
             Case { "18446744073709551616", Json::value_t::number_float },
             Case { "-1", Json::value_t::number_integer },
             Case { "-0", Json::value_t::number_integer },
             Case { "-9223372036854775808", Json::value_t::number_integer },
             Case { "-9223372036854775809", Json::value_t::number_float },
             Case { "1.0", Json::value_t::number_float },
             Case { "1e2", Json::value_t::number_float },
             Case { "1E-400", Json::value_t::number_float },
         }) {
        auto parsed = parse_strict_json(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
        EXPECT_EQ(parsed->value.type(), c.kind) << c.text;
    }
    EXPECT_EQ(parse_strict_json("18446744073709551615")->value.get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(parse_strict_json("-9223372036854775808")->value.get<std::int64_t>(), INT64_MIN);
    // "-0" is an integer kind and reads back as plain 0.
    EXPECT_EQ(parse_strict_json("-0")->value.get<std::int64_t>(), 0);
    EXPECT_EQ(parse_strict_json("1E-400")->value.get<double>(), 0.0);
    EXPECT_EQ(parse_strict_json("-12.5e-1")->value.get<double>(), -1.25);
}

TEST(StrictJson, StringsDecodeEscapesAndSurrogatePairs)
{
    auto parsed
        = parse_strict_json(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u4e2d", "\ud83d\ude00", "a\u0000b", "Ünïcödé 中文"])");
    ASSERT_TRUE(parsed) << parsed.error();
    const Json& list = parsed->value;
    EXPECT_EQ(list[0], "\"\\/\b\f\n\r\t");
    EXPECT_EQ(list[1], "\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(list[2], "\xF0\x9F\x98\x80");
    EXPECT_EQ(list[3].get<std::string>(), std::string("a\0b", 3));
    EXPECT_EQ(list[4], "Ünïcödé 中文");
}

// The compact dump repeats the input's member order z, a, m, so members are not sorted by key.
TEST(StrictJson, KeepsMemberOrderAndAcceptsJsonWhitespace)
{
    auto parsed = parse_strict_json(" \t\r\n{\"z\": 1, \"a\": [true, false, null], \"m\": {}}\r\n ");
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->value.dump(), R"({"z":1,"a":[true,false,null],"m":{}})");
}

// position_of takes a JSON Pointer: "" is the root, ~1 stands for "/" and ~0 for "~", so
// /b/1/c~1d~0e names the key c/d~e. A value's position is its first character, and a member name's
// position is the key's opening quote; for /é that is column 3, with the value's quote at column
// 8. Array elements have no name position. An index past the end, an index with a leading zero, an
// unknown key or a pointer not starting with "/" all give nullopt.
TEST(StrictJson, RecordsThePositionOfEveryValueAndMember)
{
    // Columns count characters: "é" and "中" are one column each although they take several bytes.
    const std::string text = "{\n"
                             "  \"é\": \"中文\", \"b\": [1,\n"
                             "    {\"c/d~e\": null}],\n"
                             "  \"x\": {}\n"
                             "}";
    auto parsed = parse_strict_json(text);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->position_of(""), (TextPosition { 1, 1 }));
    EXPECT_EQ(parsed->position_of("/é"), (TextPosition { 2, 8 }));
    EXPECT_EQ(parsed->name_position_of("/é"), (TextPosition { 2, 3 }));
    EXPECT_EQ(parsed->name_position_of("/b"), (TextPosition { 2, 14 }));
    EXPECT_EQ(parsed->position_of("/b"), (TextPosition { 2, 19 }));
    EXPECT_EQ(parsed->position_of("/b/0"), (TextPosition { 2, 20 }));
    EXPECT_EQ(parsed->position_of("/b/1"), (TextPosition { 3, 5 }));
    EXPECT_EQ(parsed->position_of("/b/1/c~1d~0e"), (TextPosition { 3, 15 }));
    EXPECT_EQ(parsed->position_of("/x"), (TextPosition { 4, 8 }));
    EXPECT_EQ(parsed->name_position_of("/b/0"), std::nullopt);
    EXPECT_EQ(parsed->position_of("/b/2"), std::nullopt);
    EXPECT_EQ(parsed->position_of("/b/01"), std::nullopt);
    EXPECT_EQ(parsed->position_of("/nope"), std::nullopt);
    EXPECT_EQ(parsed->position_of("x"), std::nullopt);
}

TEST(StrictJson, CapsNestingDepth)
{
    // Exactly kStrictJsonMaxDepth nested arrays is the deepest text accepted.
    std::string deepest_allowed = std::string(kStrictJsonMaxDepth, '[') + std::string(kStrictJsonMaxDepth, ']');
    EXPECT_TRUE(parse_strict_json(deepest_allowed));

    std::string one_too_deep = std::string(kStrictJsonMaxDepth + 1, '[') + std::string(kStrictJsonMaxDepth + 1, ']');
    auto parsed = parse_strict_json(one_too_deep);
    ASSERT_FALSE(parsed);
    // The error is at the bracket that opens the extra level, which is column kStrictJsonMaxDepth
    // + 1.
    EXPECT_EQ(parsed.error(), "recursion limit exceeded at line 1 column " + std::to_string(kStrictJsonMaxDepth + 1));

    // Hostile depth fails the same way instead of exhausting the stack.
    std::string hostile;
    // 200 000 unclosed objects; only a failure result is required, not a particular message.
    for (int i = 0; i < 200000; ++i)
        hostile += "{\"a\":";
    EXPECT_FALSE(parse_strict_json(hostile));
}

TEST(StrictJson, ManyMembersAndElementsParseQuickly)
{
    // Builds 50 000 distinct keys, each holding a one-element array, all on a single line.
    std::string text = "{";
    for (int i = 0; i < 50000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[" + std::to_string(i) + "]";
    text += "}";
    auto parsed = parse_strict_json(text);
    ASSERT_TRUE(parsed) << parsed.error();
    EXPECT_EQ(parsed->value.size(), 50000u);
    EXPECT_EQ(parsed->position_of("/k49999/0")->line, 1u);
}

} // namespace
} // namespace quill
