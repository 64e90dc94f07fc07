/*
 * Checks the JSON that to_json writes for AppRecord and Folder by comparing dump() output as exact
 * strings, which fixes both member order and null handling. It also checks that tags_from_text
 * turns any text that is not a JSON list of strings into an empty list.
 */
#include <gtest/gtest.h>

#include "core/catalogue/records.h"

namespace quill::testing {
namespace {

TEST(CatalogueRecords, AppRecordWritesAllThirteenMembersInOrderWithNulls)
{
    // Only the five members without a default are set. The first expected text shows what the
    // others default to: an empty tags list, zero counts, false flags, "app" and nulls.
    AppRecord record;
    record.id = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
    record.name = "Editor";
    record.exe_path = "C:\\Tools\\editor.exe";
    record.folder_id = "settings-registered";
    record.created_at = 1'700'000'000;

    EXPECT_EQ(to_json(record).dump(),
        R"({"id":"1b4e28ba-2fa1-41d2-883f-0016d3cca427","name":"Editor","exe_path":"C:\\Tools\\editor.exe",)"
        R"("folder_id":"settings-registered","icon_cache_path":null,"tags":[],"launch_count":0,)"
        R"("last_launched":null,"is_excluded":false,"is_renamed":false,"created_at":1700000000,)"
        R"("item_type":"app","icon_base64":null})");

    record.icon_cache_path = "/icons/e.png";
    record.tags = { "dev" };
    // A negative count is written as it is, not clamped.
    record.launch_count = -1;
    record.last_launched = 9'007'199'254'740'993; // beyond what a double holds exactly
    record.is_excluded = true;
    record.is_renamed = true;
    record.item_type = "command";
    record.icon_base64 = "data:image/png;base64,AA==";
    // The expected text holds the exact integer, so the value must reach the JSON as an integer
    // and not by way of a double.
    EXPECT_EQ(to_json(record).dump(),
        R"({"id":"1b4e28ba-2fa1-41d2-883f-0016d3cca427","name":"Editor","exe_path":"C:\\Tools\\editor.exe",)"
        R"("folder_id":"settings-registered","icon_cache_path":"/icons/e.png","tags":["dev"],"launch_count":-1,)"
        R"("last_launched":9007199254740993,"is_excluded":true,"is_renamed":true,"created_at":1700000000,)"
        R"("item_type":"command","icon_base64":"data:image/png;base64,AA=="})");
}

TEST(CatalogueRecords, FolderWritesItsFourMembersInOrder)
{
    // A missing last_scanned is written as null rather than left out.
    EXPECT_EQ(to_json(Folder { "drop-registered", "(Dropped)", 5, std::nullopt }).dump(),
        R"json({"id":"drop-registered","path":"(Dropped)","added_at":5,"last_scanned":null})json");
    EXPECT_EQ(to_json(Folder { "f", "/p", 5, 6 }).dump(), R"({"id":"f","path":"/p","added_at":5,"last_scanned":6})");
}

// The tags column may have been edited by hand; whatever it holds, the item is still listed.
TEST(CatalogueRecords, TagsTextThatIsNotAListOfStringsReadsAsNoTags)
{
    EXPECT_EQ(tags_from_text("[\"dev\",\"tools\"]"), (std::vector<std::string> { "dev", "tools" }));
    // Besides text that is not JSON at all, these cover a list whose items are not strings, an
    // object, and a list nested more than a hundred thousand levels deep. That last one must also
    // come back empty rather than ending the run.
    for (const std::string& text : { std::string("not json"), std::string("[1]"), std::string("{}"),
             "[" + std::string(100'000, '[') + std::string(100'000, ']') + "]" })
        EXPECT_TRUE(tags_from_text(text).empty()) << text.substr(0, 20);
}

} // namespace
} // namespace quill::testing
