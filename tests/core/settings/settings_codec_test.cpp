/*
 * Pins down the settings codec: encode_settings turns a Settings record into exact text, and
 * parse_settings_text reads text back with error messages that give a position. settings_to_json
 * and decode_settings do the same through a Json value, whose messages carry no position. The
 * tests fix the byte layout of the default and of a full record, and show that both the text and
 * the Json round trips give back an equal record. They also list the reader's exact message for
 * each kind of bad input, and show that unknown members are skipped on read and absent after the
 * next write.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/settings/settings.h"

namespace quill::settings {
namespace {

// Expected text for a default-constructed Settings: two-space indentation, members in a fixed
// order, empty arrays written as [] on one line, and no newline after the closing brace. The
// hotkey, numbers and three visible sections shown here are therefore the values Settings {}
// holds.
const std::string kDefaultFile = R"({
  "hotkey": "Control",
  "autostart": false,
  "theme": "system",
  "max_results": 8,
  "file_extensions": "txt,json,md,csv,html,xml,pdf,docx,xlsx,pptx,doc,xls,ppt",
  "registered_items": [],
  "pinned_items": [],
  "sections": [
    {
      "id": "recent",
      "visible": true
    },
    {
      "id": "frequent",
      "visible": true
    },
    {
      "id": "pinned",
      "visible": true
    }
  ],
  "pinned_columns": 9,
  "pinned_rows": 2,
  "excluded_patterns": [],
  "debug_log": false
})";

// Builds a record that touches every case the encoder must keep apart: the largest u32, non-ASCII
// text, quotes and backslashes, control characters and empty strings. Its registered items include
// a bare path beside full items whose name and tags are each absent, empty or set.
Settings full_record()
{
    Settings s;
    s.hotkey = "Ctrl+Space";
    s.autostart = true;
    s.theme = "dark";
    s.max_results = 4294967295u;
    s.file_extensions = "txt,md";
    // The four items cover each shape: a bare path, a full item with name and tags, one with no
    // name and an empty tag list, and one with an empty name and no tag list. The expected text
    // writes null and an empty value differently, so the round trip can tell them apart.
    s.registered_items = {
        RegisteredItem("C:\\Tools\\app.exe"),
        RegisteredItem(RegisteredItem::Full { .path = "D:\\メモ\\note.txt",
            .type = "file",
            .name = "メモ \"quoted\"",
            .tags = std::vector<std::string> { "work", "日本語" } }),
        RegisteredItem(RegisteredItem::Full {
            .path = "/home/u/dir", .type = "folder", .name = std::nullopt, .tags = std::vector<std::string> {} }),
        RegisteredItem(RegisteredItem::Full { .path = "x", .type = "custom", .name = "", .tags = std::nullopt }),
    };
    s.pinned_items = { "id-1", "", "id-3" };
    s.sections = { { "pinned", true }, { "recent", false } };
    s.pinned_columns = 0;
    s.pinned_rows = 7;
    s.excluded_patterns = { "*uninstall*", "tab\there", "ctrl\x01", "emoji 😀" };
    s.debug_log = true;
    return s;
}

TEST(SettingsEncoding, DefaultFileIsExactlyTheseBytes)
{
    auto bytes = encode_settings(Settings {});
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(*bytes, kDefaultFile);
}

TEST(SettingsEncoding, FullRecordHasTheExactLayout)
{
    auto bytes = encode_settings(full_record());
    ASSERT_TRUE(bytes) << bytes.error();
    // The comparison is exact, so any change to indentation, member order or escaping breaks this
    // test. A bare item is written as a plain string, and a full item always carries all four
    // members, including nulls.
    EXPECT_EQ(*bytes, R"({
  "hotkey": "Ctrl+Space",
  "autostart": true,
  "theme": "dark",
  "max_results": 4294967295,
  "file_extensions": "txt,md",
  "registered_items": [
    "C:\\Tools\\app.exe",
    {
      "path": "D:\\メモ\\note.txt",
      "type": "file",
      "name": "メモ \"quoted\"",
      "tags": [
        "work",
        "日本語"
      ]
    },
    {
      "path": "/home/u/dir",
      "type": "folder",
      "name": null,
      "tags": []
    },
    {
      "path": "x",
      "type": "custom",
      "name": "",
      "tags": null
    }
  ],
  "pinned_items": [
    "id-1",
    "",
    "id-3"
  ],
  "sections": [
    {
      "id": "pinned",
      "visible": true
    },
    {
      "id": "recent",
      "visible": false
    }
  ],
  "pinned_columns": 0,
  "pinned_rows": 7,
  "excluded_patterns": [
    "*uninstall*",
    "tab\there",
    "ctrl\u0001",
    "emoji 😀"
  ],
  "debug_log": true
})");
}

// Both the text path and the Json path must give back a record equal to the original. is_bare is
// checked on its own so the test does not depend on whether equality tells a bare item from the
// matching full item.
TEST(SettingsEncoding, FullRecordRoundTrips)
{
    Settings original = full_record();
    auto bytes = encode_settings(original);
    ASSERT_TRUE(bytes) << bytes.error();
    auto read = parse_settings_text(*bytes);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, original);
    EXPECT_TRUE(read->registered_items[0].is_bare()); // the bare form stays bare
    auto again = decode_settings(settings_to_json(original));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, original);
}

TEST(SettingsEncoding, TextThatIsNotUtf8CannotBeSerialized)
{
    Settings s;
    // \xFF never occurs in valid UTF-8, so encoding fails and returns the message instead of text.
    s.theme = "bad \xFF";
    auto bytes = encode_settings(s);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error(), "string is not valid UTF-8");
}

TEST(SettingsDecoding, EmptyObjectReadsAsTheDefaults)
{
    // Every member is optional on read: a missing one takes its default, so {} equals Settings {}.
    auto read = parse_settings_text("{}");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, Settings {});
}

TEST(SettingsDecoding, UnknownMembersAreIgnoredAtEveryLevelAndDroppedOnSave)
{
    // Unknown members are skipped at three levels: the top level (including a nested value),
    // inside a section and inside a registered item. The later searches of the encoded text show
    // that none of them survive a save.
    auto read = parse_settings_text(R"({
  "future": {"deep": [1, 2]},
  "theme": "light",
  "sections": [{"id": "recent", "colour": "red", "visible": false}],
  "registered_items": [{"path": "a.exe", "icon": 3}]
})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->theme, "light");
    EXPECT_EQ(read->sections, (std::vector<SectionConfig> { { "recent", false } }));
    ASSERT_EQ(read->registered_items.size(), 1u);
    EXPECT_EQ(read->registered_items[0].path(), "a.exe");
    auto bytes = encode_settings(*read);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("future"), std::string::npos);
    EXPECT_EQ(bytes->find("colour"), std::string::npos);
    EXPECT_EQ(bytes->find("icon"), std::string::npos);
}

TEST(SettingsDecoding, ObjectItemWithOnlyAPathIsAnAppAndIsWrittenWithAllFourMembers)
{
    // An object holding only a path is read as a full item with type "app", not as the bare form,
    // so on save it is written as an object with all four members. Explicit nulls for name and
    // tags read the same as leaving them out.
    auto read = parse_settings_text(
        R"({"registered_items": [{"path": "C:\\a.exe"}, {"path": "b", "name": null, "tags": null}]})");
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->registered_items.size(), 2u);
    EXPECT_FALSE(read->registered_items[0].is_bare());
    auto full = read->registered_items[0].as_full();
    EXPECT_EQ(full.path, "C:\\a.exe");
    EXPECT_EQ(full.type, "app");
    EXPECT_EQ(full.name, std::nullopt);
    EXPECT_EQ(full.tags, std::nullopt);
    auto bytes = encode_settings(*read);
    ASSERT_TRUE(bytes);
    EXPECT_NE(bytes->find(R"(  "registered_items": [
    {
      "path": "C:\\a.exe",
      "type": "app",
      "name": null,
      "tags": null
    },
    {
      "path": "b",
      "type": "app",
      "name": null,
      "tags": null
    }
  ],)"),
        std::string::npos)
        << *bytes;
}

TEST(SettingsDecoding, BareItemStandsForAnAppWithoutNameOrTags)
{
    RegisteredItem item("C:\\x.exe");
    EXPECT_TRUE(item.is_bare());
    // as_full expands the bare form to type "app" with no name and no tags, the same values an
    // object holding only a path reads as.
    EXPECT_EQ(item.as_full(), (RegisteredItem::Full { .path = "C:\\x.exe", .type = "app", .name = {}, .tags = {} }));
}

TEST(SettingsDecoding, U32AcceptsTheWholeRange)
{
    // -0 is read as the integer 0, and everything from 0 to 4294967295 is accepted. The rejection
    // cases below show that -1 and 4294967296, just outside this range, fail.
    auto read = parse_settings_text(R"({"max_results": 0, "pinned_columns": 4294967295, "pinned_rows": -0})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->max_results, 0u);
    EXPECT_EQ(read->pinned_columns, 4294967295u);
    EXPECT_EQ(read->pinned_rows, 0u);
}

// One rejected input and the exact message the reader must give for it.
struct BadSettings {
    std::string text;
    std::string message;
};

class SettingsTextRejected : public ::testing::TestWithParam<BadSettings> { };

TEST_P(SettingsTextRejected, WithTheReadersMessage)
{
    auto read = parse_settings_text(GetParam().text);
    ASSERT_FALSE(read) << "accepted: " << GetParam().text;
    EXPECT_EQ(read.error(), GetParam().message);
}

// Positions are one-based and point where the offending value or key begins: in {"theme": 3} the 3
// is the eleventh character, giving column 11, and a duplicate member points at the opening quote
// of its second key. Numbers must be plain integers: 1.0 and 1e2 count as floating point though
// whole, and 1e2 is quoted as 100.0. Every registered item that is neither a string nor a
// well-formed object gets one shared message at the item's first character.
INSTANTIATE_TEST_SUITE_P(ReadingRules, SettingsTextRejected,
    ::testing::Values(BadSettings { "not json", "expected ident at line 1 column 2" },
        BadSettings { "hello", "expected value at line 1 column 1" },
        BadSettings { "\xEF\xBB\xBF{}", "byte-order mark not allowed at line 1 column 1" },
        BadSettings { "{\n  \"hotkey\": \"Alt\",\n  \"theme\": \"dark\",\n  \"hotkey\": \"Shift\"\n}",
            "duplicate field `hotkey` at line 4 column 3" },
        BadSettings { R"({"sections": [{"id": "recent", "visible": true, "id": "pinned"}]})",
            "duplicate field `id` at line 1 column 49" },
        BadSettings { "[]", "invalid type: sequence, expected struct Settings at line 1 column 1" },
        BadSettings { "null", "invalid type: null, expected struct Settings at line 1 column 1" },
        BadSettings { R"({"hotkey": null})", "invalid type: null, expected a string at line 1 column 12" },
        BadSettings { R"({"theme": 3})", "invalid type: integer `3`, expected a string at line 1 column 11" },
        BadSettings {
            R"({"autostart": "yes"})", "invalid type: string \"yes\", expected a boolean at line 1 column 15" },
        BadSettings { R"({"debug_log": 1})", "invalid type: integer `1`, expected a boolean at line 1 column 15" },
        BadSettings {
            R"({"max_results": 1.5})", "invalid type: floating point `1.5`, expected u32 at line 1 column 17" },
        BadSettings {
            R"({"max_results": 1.0})", "invalid type: floating point `1.0`, expected u32 at line 1 column 17" },
        BadSettings {
            R"({"max_results": 1e2})", "invalid type: floating point `100.0`, expected u32 at line 1 column 17" },
        BadSettings { R"({"max_results": -1})", "invalid value: integer `-1`, expected u32 at line 1 column 17" },
        BadSettings {
            R"({"pinned_rows": 4294967296})", "invalid value: integer `4294967296`, expected u32 at line 1 column 17" },
        BadSettings { R"({"pinned_columns": "9"})", "invalid type: string \"9\", expected u32 at line 1 column 20" },
        BadSettings { R"({"pinned_columns": true})", "invalid type: boolean `true`, expected u32 at line 1 column 20" },
        BadSettings {
            R"({"pinned_items": "a"})", "invalid type: string \"a\", expected a sequence at line 1 column 18" },
        BadSettings {
            R"({"pinned_items": ["a", 1]})", "invalid type: integer `1`, expected a string at line 1 column 24" },
        BadSettings { R"({"excluded_patterns": {}})", "invalid type: map, expected a sequence at line 1 column 23" },
        BadSettings { R"({"sections": ["recent"]})",
            "invalid type: string \"recent\", expected struct SectionConfig at line 1 column 15" },
        BadSettings { "{\"sections\": [\n  {\"visible\": true}]}", "missing field `id` at line 2 column 3" },
        BadSettings { "{\"sections\": [\n  {\"id\": \"recent\"}]}", "missing field `visible` at line 2 column 3" },
        BadSettings { R"({"sections": [{"id": "recent", "visible": null}]})",
            "invalid type: null, expected a boolean at line 1 column 43" },
        BadSettings { R"({"registered_items": [5]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings { R"({"registered_items": ["a", null]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 28" },
        BadSettings { R"({"registered_items": [["a"]]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings { R"({"registered_items": [{"type": "app"}]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings { R"({"registered_items": [{"path": 1}]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings { R"({"registered_items": [{"path": "a", "type": null}]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings { R"({"registered_items": [{"path": "a", "name": 5}]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings { R"({"registered_items": [{"path": "a", "tags": "x"}]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings { R"({"registered_items": [{"path": "a", "tags": ["x", 2]}]})",
            "data did not match any variant of untagged enum RegisteredItem at line 1 column 23" },
        BadSettings {
            R"({"registered_items": {"path": "a"}})", "invalid type: map, expected a sequence at line 1 column 22" },
        // The first fault in document order is the one reported.
        BadSettings {
            R"({"theme": 1, "hotkey": null})", "invalid type: integer `1`, expected a string at line 1 column 11" }));

// decode_settings works on an already parsed Json value, so its messages match the text reader's
// but lack the "at line … column …" suffix.
TEST(SettingsDecoding, ValuesWithoutTextReportWithoutPositions)
{
    struct Case {
        Json value;
        std::string message;
    };
    for (const Case& c : {
             Case { Json::parse(R"({"max_results": -1})"), "invalid value: integer `-1`, expected u32" },
             Case { Json::parse(R"({"max_results": 2.5})"), "invalid type: floating point `2.5`, expected u32" },
             Case { Json::parse(R"({"hotkey": null})"), "invalid type: null, expected a string" },
             Case { Json::parse(R"({"sections": [{"id": "recent"}]})"), "missing field `visible`" },
             Case { Json::parse(R"({"registered_items": [5]})"),
                 "data did not match any variant of untagged enum RegisteredItem" },
             Case { Json::parse(R"("text")"), "invalid type: string \"text\", expected struct Settings" },
         }) {
        auto read = decode_settings(c.value);
        ASSERT_FALSE(read) << c.value.dump();
        EXPECT_EQ(read.error(), c.message);
    }
}

TEST(SettingsDecoding, MessagesQuoteStringsReadably)
{
    auto read = parse_settings_text(R"({"autostart": "say \"hi\"\n\\ \u0007 é"})");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), R"(invalid type: string "say \"hi\"\n\\ \u{7} é", expected a boolean at line 1 column 15)");
}

TEST(SettingsDecoding, SettingsJsonHasTheTwelveMembersInFileOrder)
{
    // The test relies on items() yielding members in insertion order. The expected names follow
    // the same order as kDefaultFile.
    Json json = settings_to_json(Settings {});
    std::vector<std::string> names;
    for (const auto& [name, value] : json.items())
        names.push_back(name);
    EXPECT_EQ(names,
        (std::vector<std::string> { "hotkey", "autostart", "theme", "max_results", "file_extensions",
            "registered_items", "pinned_items", "sections", "pinned_columns", "pinned_rows", "excluded_patterns",
            "debug_log" }));
}

} // namespace
} // namespace quill::settings
