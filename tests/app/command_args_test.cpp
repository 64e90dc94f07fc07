/*
 * Tests CommandArgs, the reader of a command's JSON arguments. u32 accepts only JSON integers from
 * 0 to 4294967295, the typed readers refuse other JSON types without coercion, and every error
 * names both the key and the command. When a list of declared keys is given, reading a key that is
 * not declared, or that is declared with the other need, is an error too.
 */
#include <gtest/gtest.h>

#include "app/command_args.h"

namespace quill {
namespace {

TEST(CommandArgs, U32AcceptsOnlyWholeNumbersInRange)
{
    struct Case {
        const char* json;
        bool accepted;
    };
    // 4294967296 is one past the largest u32; 9.0 and 1e3 are rejected though their values are
    // whole, and 18446744073709551615 fits 64 bits but not 32.
    for (auto [json, accepted] : { Case { "0", true }, Case { "4294967295", true }, Case { "9", true },
             Case { "4294967296", false }, Case { "-1", false }, Case { "9.5", false }, Case { "9.0", false },
             Case { "1e3", false }, Case { "\"9\"", false }, Case { "null", false }, Case { "true", false },
             Case { "18446744073709551615", false } }) {
        auto object = Json::parse(std::string("{\"cols\":") + json + "}");
        auto value = CommandArgs("resize_window", object).u32("cols");
        EXPECT_EQ(value.has_value(), accepted) << json;
        if (!accepted) {
            EXPECT_TRUE(value.error().starts_with("invalid args `cols` for command `resize_window`: "))
                << value.error();
        }
    }
    auto exact = Json::parse(R"({"cols":4294967295})");
    EXPECT_EQ(*CommandArgs("resize_window", exact).u32("cols"), 4294967295u);
}

TEST(CommandArgs, StrictTypesAndMissingKeys)
{
    auto object = Json::parse(R"({"appId":5,"enabled":1,"paths":["a",2],"ok":"x","list":["a","b"],"extra":{}})");
    CommandArgs args("launch_app", object);
    EXPECT_EQ(args.string("appId").error(),
        "invalid args `appId` for command `launch_app`: invalid type: integer `5`, expected a string");
    // A number 1 is not read as true.
    EXPECT_FALSE(args.boolean("enabled").has_value());
    EXPECT_FALSE(args.strings("paths").has_value()) << "every element must be a string";
    EXPECT_EQ(*args.strings("list"), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(*args.string("ok"), "x");
    EXPECT_EQ(args.string("missing").error(),
        "invalid args `missing` for command `launch_app`: missing required key missing");
}

TEST(CommandArgs, OptionalStringTreatsMissingAndNullAlike)
{
    auto object = Json::parse(R"({"nothing":null,"empty":"","number":3})");
    CommandArgs args("get_apps", object);
    // A missing key and an explicit null both give an empty optional, while the empty string stays
    // a present value.
    EXPECT_EQ(*args.optional_string("query"), std::nullopt);
    EXPECT_EQ(*args.optional_string("nothing"), std::nullopt);
    EXPECT_EQ(*args.optional_string("empty"), std::optional<std::string>(""));
    // A present key of the wrong type is still an error, not an absent value.
    EXPECT_FALSE(args.optional_string("number").has_value());
}

} // namespace
} // namespace quill

namespace quill {
namespace {

// A command reads only what it declares, each key as declared, so its declaration (which the page
// is checked against) cannot drift from what its handler reads.
TEST(CommandArgs, ADeclaredCommandReadsOnlyItsKeysAsDeclared)
{
    auto object = Json::parse(R"({"query":"a","limit":3,"extra":true})");
    // A plain name declares a required key, as the error for reading limit as optional shows.
    const std::vector<ArgumentKey> keys { { "query", KeyNeed::Optional }, "limit" };
    CommandArgs args("get_apps", object, keys);
    EXPECT_EQ(*args.optional_string("query"), std::optional<std::string>("a"));
    EXPECT_EQ(*args.u32("limit"), 3u);
    // extra is in the object but not declared, so reading it fails on the declaration, whatever
    // its value.
    EXPECT_EQ(args.boolean("extra").error(),
        "invalid args `extra` for command `get_apps`: the command does not declare this key");
    EXPECT_EQ(args.string("query").error(),
        "invalid args `query` for command `get_apps`: the command declares this key optional but reads it as required");
    EXPECT_EQ(args.optional_string("limit").error(),
        "invalid args `limit` for command `get_apps`: the command declares this key required but reads it as optional");
}

} // namespace
} // namespace quill
