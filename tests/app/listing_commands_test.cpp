/*
 * Tests the listing commands (get_apps with and without a query, get_apps_by_ids, the typed and
 * excluded lists) through AppFixture with a fixed clock. ListingTest stores item rows straight
 * into the catalogue from NewItem values and calls commands as JSON. It reduces each reply to the
 * listed names, or to ids where order among equal names matters. The tests pin down which item
 * types and exclusion states each list shows, the order by launches, by match score or by name,
 * the icon data URL attached to each record from a per-run cache, and the errors that a bad row,
 * bad arguments or a poisoned lock produce.
 */
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/catalogue/statements.h"

namespace quill::testing {
namespace {

// Fixed wall-clock seconds, so recency in scoring and last_launched offsets such as kNow - 500
// stay stable.
constexpr std::int64_t kNow = 1'700'000'000;
const std::string kPoisoned = "poisoned lock: another task failed inside";

// Designated initialisers in the tests set only the fields that matter. Any other item is an
// unlaunched, visible "app" with no tags.
struct NewItem {
    std::string name;
    std::string type = "app";
    std::int64_t launch_count = 0;
    std::optional<std::int64_t> last_launched {};
    bool excluded = false;
    std::vector<std::string> tags {};
};

class ListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_.platform.clock_seconds = kNow;
        ASSERT_TRUE(catalogue::insert_folder(*app_.state->db.lock(), Folder { "folder", "/opt", 1, std::nullopt }));
    }

    // Stores an item whose id is its name made unique by a counter.
    std::string store(const NewItem& item, std::optional<std::string> icon_cache_path = std::nullopt)
    {
        AppRecord record;
        // The counter makes ids unique even for equal names. The first stored item named "Editor"
        // gets id "Editor#1".
        record.id = item.name + "#" + std::to_string(++stored_);
        record.name = item.name;
        // exe_path is derived from the unique id, so no two rows share a path.
        record.exe_path = "/opt/" + record.id;
        record.folder_id = "folder";
        record.item_type = item.type;
        record.launch_count = item.launch_count;
        record.last_launched = item.last_launched;
        record.is_excluded = item.excluded;
        record.tags = item.tags;
        record.icon_cache_path = std::move(icon_cache_path);
        auto inserted = catalogue::insert_item(*app_.state->db.lock(), record);
        EXPECT_TRUE(inserted) << inserted.error();
        return record.id;
    }

    void execute(const std::string& sql)
    {
        auto done = app_.state->db.lock()->execute_batch(sql);
        ASSERT_TRUE(done) << done.error();
    }

    // A failed reply is recorded as a test failure and turns into an empty array, so callers that
    // loop over the records go on without crashing.
    Json call(std::string_view name, const Json& arguments)
    {
        auto reply = app_.call(name, arguments.dump());
        if (!reply) {
            ADD_FAILURE() << name << ": " << reply.error();
            return Json::array();
        }
        return Json::parse(*reply);
    }

    std::vector<std::string> names(std::string_view command, const Json& arguments)
    {
        std::vector<std::string> listed;
        for (const auto& record : call(command, arguments))
            listed.push_back(record["name"].get<std::string>());
        return listed;
    }

    std::vector<std::string> apps(const Json& arguments) { return names("get_apps", arguments); }

    AppFixture app_;
    int stored_ = 0;
};

using GetApps = ListingTest;

TEST_F(GetApps, WithoutAQueryListsVisibleAppsAndCommandsMostUsedFirst)
{
    store({ .name = "Editor" });
    store({ .name = "Backup", .type = "command", .launch_count = 2, .last_launched = kNow - 500 });
    store({ .name = "Paint", .launch_count = 5 });
    store({ .name = "Shell", .type = "command", .launch_count = 2, .last_launched = kNow - 100 });
    store({ .name = "Legacy", .launch_count = 1 });
    store({ .name = "Readme", .type = "file", .launch_count = 9 });
    store({ .name = "Projects", .type = "folder", .launch_count = 9 });
    store({ .name = "Hidden", .launch_count = 9, .excluded = true });
    execute("UPDATE apps SET item_type = NULL WHERE name = 'Legacy'");

    // Files, folders and the excluded item are left out. Shell and Backup both have 2 launches,
    // and Shell comes first because its last launch, at kNow - 100, is more recent.
    const std::vector<std::string> all = { "Paint", "Shell", "Backup", "Legacy", "Editor" };
    // A missing, null, empty or whitespace-only query, ideographic space included, all give the
    // unqueried list.
    for (const char* arguments : { R"({"limit":100})", R"({"query":null,"limit":100})", R"({"query":"","limit":100})",
             R"({"query":" \t\u3000","limit":100})" })
        EXPECT_EQ(apps(Json::parse(arguments)), all) << arguments;
    EXPECT_EQ(apps({ { "limit", 2 } }), (std::vector<std::string> { "Paint", "Shell" }));
    EXPECT_EQ(apps({ { "limit", 0 } }), std::vector<std::string> {});
    // Legacy's NULL item_type is listed and reported as "app".
    EXPECT_EQ(call("get_apps", { { "query", "leg" }, { "limit", 1 } })[0]["item_type"], "app");
}

// People register a file to open it by typing its name: a search finds registered files and
// folders, ranked as everything else, while the lists without a query stay programs and commands.
TEST_F(GetApps, AQueryFindsRegisteredFilesAndFoldersRankedAsEverythingElse)
{
    store({ .name = "report-tool", .launch_count = 1 });
    store({ .name = "report.odt", .type = "file", .launch_count = 4 });
    store({ .name = "Reports", .type = "folder" });
    store({ .name = "old-report.txt", .type = "file", .excluded = true });
    store({ .name = "report-backup", .type = "command", .launch_count = 2 });

    EXPECT_EQ(apps({ { "query", "report" }, { "limit", 10 } }),
        (std::vector<std::string> { "report.odt", "report-backup", "report-tool", "Reports" }));
    auto found = call("get_apps", { { "query", "reports" }, { "limit", 1 } });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["item_type"], "folder");
    EXPECT_EQ(apps({ { "limit", 10 } }), (std::vector<std::string> { "report-backup", "report-tool" }));
}

TEST_F(GetApps, AQueryRanksByMatchThenLaunchesAndCutsAfterRanking)
{
    store({ .name = "Discord" });
    const auto calc = store({ .name = "Calc Online" });
    store({ .name = "Notes", .tags = { "work", "Code" } });
    store({ .name = "Code" });
    store({ .name = "Co" });
    store({ .name = "Code Samples", .type = "folder" });
    store({ .name = "code.txt", .type = "file" });
    store({ .name = "Paint", .launch_count = 90, .last_launched = kNow });

    // The registered folder and file are found as well, ranked as the programs are.
    EXPECT_EQ(apps({ { "query", "co" }, { "limit", 8 } }),
        (std::vector<std::string> { "Co", "Code Samples", "Code", "code.txt", "Discord", "Notes", "Calc Online" }));
    EXPECT_EQ(
        apps({ { "query", " CO " }, { "limit", 3 } }), (std::vector<std::string> { "Co", "Code Samples", "Code" }));
    EXPECT_EQ(apps({ { "query", "co" }, { "limit", 0 } }), std::vector<std::string> {});

    // Three launches just now: 30 + 10·ln 4 + 20 passes 50, not 80.
    for (int launch = 0; launch < 3; ++launch)
        ASSERT_TRUE(catalogue::record_item_launch(*app_.state->db.lock(), calc, kNow));
    // Calc Online now overtakes Discord and Notes but none of the stronger name matches.
    EXPECT_EQ(apps({ { "query", "co" }, { "limit", 8 } }),
        (std::vector<std::string> { "Co", "Code Samples", "Code", "code.txt", "Calc Online", "Discord", "Notes" }));
}

TEST_F(GetApps, EqualScoresKeepTheStatementOrder)
{
    // Four rows with identical names and launches give equal scores both with and without a query.
    for (int copy = 0; copy < 4; ++copy)
        store({ .name = "Editor" });
    store({ .name = "Paint" });

    std::vector<std::string> unqueried;
    for (const auto& record : call("get_apps", { { "limit", 100 } }))
        if (record["name"] == "Editor")
            unqueried.push_back(record["id"]);
    std::vector<std::string> queried;
    for (const auto& record : call("get_apps", { { "query", "editor" }, { "limit", 100 } }))
        queried.push_back(record["id"]);

    // Comparing ids rather than names shows that the queried ranking keeps the unqueried statement
    // order among ties.
    EXPECT_EQ(queried, unqueried);
}

TEST_F(ListingTest, GetAppsByIdsAnswersExactlyTheListedOnesInListingOrder)
{
    const auto rare = store({ .name = "Rare" });
    const auto often = store({ .name = "Often", .launch_count = 7 });
    const auto hidden = store({ .name = "Hidden", .excluded = true });
    const auto file = store({ .name = "notes.txt", .type = "file" });
    for (int other = 0; other < 5; ++other)
        store({ .name = "Other", .launch_count = 3 });

    const auto by_ids = [&](const std::vector<std::string>& ids) {
        return names("get_apps_by_ids", { { "appIds", ids } });
    };
    EXPECT_EQ(
        by_ids({ rare, "no-such-id", hidden, file, often, rare }), (std::vector<std::string> { "Often", "Rare" }));
    EXPECT_EQ(by_ids({}), std::vector<std::string> {});
    // After a write the answer follows it, as get_apps does.
    ASSERT_TRUE(catalogue::set_item_excluded(*app_.state->db.lock(), often, true));
    EXPECT_EQ(by_ids({ rare, often }), std::vector<std::string> { "Rare" });
    // A string where a list of ids belongs fails the call.
    EXPECT_FALSE(app_.call("get_apps_by_ids", R"({"appIds":"Rare#1"})")) << "a text is not a list of ids";
}

TEST_F(ListingTest, RecordsCarryTheirIconAsADataUrlFromTheCache)
{
    const auto icons = app_.paths.icons_dir;
    write_file(icons / "kept.png", "PNG!");
    const auto kept = store({ .name = "Kept" }, (icons / "kept.png").string());
    store({ .name = "Late" }, (icons / "late.png").string());
    store({ .name = "Bare" });

    auto listed = call("get_apps", { { "limit", 10 } });
    ASSERT_EQ(listed.size(), 3u);
    std::vector<std::string> members;
    for (const auto& [key, value] : listed[0].items())
        members.push_back(key);
    // The record members come in this fixed order, with icon_base64 added after the stored
    // columns.
    EXPECT_EQ(members,
        (std::vector<std::string> { "id", "name", "exe_path", "folder_id", "icon_cache_path", "tags", "launch_count",
            "last_launched", "is_excluded", "is_renamed", "created_at", "item_type", "icon_base64" }));
    auto icon_of = [&](const Json& records, const std::string& name) {
        for (const auto& record : records)
            if (record["name"] == name)
                return record["icon_base64"];
        return Json("<not listed>");
    };
    EXPECT_EQ(icon_of(listed, "Kept"), "data:image/png;base64,UE5HIQ==");
    // Late names a cache path whose file does not exist yet, and Bare has none: both get null.
    EXPECT_EQ(icon_of(listed, "Late"), nullptr);
    EXPECT_EQ(icon_of(listed, "Bare"), nullptr);

    // The read icon stays for the whole run, also for the other lists; the unreadable one is tried again.
    std::filesystem::remove(icons / "kept.png");
    write_file(icons / "late.png", "LATE");
    listed = call("get_apps", { { "limit", 10 } });
    // Kept's file is gone, yet its icon still comes from the cache filled on the first listing.
    // Late, unread before, is read now.
    EXPECT_EQ(icon_of(listed, "Kept"), "data:image/png;base64,UE5HIQ==");
    EXPECT_EQ(icon_of(listed, "Late"), "data:image/png;base64,TEFURQ==");
    ASSERT_TRUE(catalogue::set_item_excluded(*app_.state->db.lock(), kept, true));
    // The excluded list takes Kept's icon from the same cache.
    EXPECT_EQ(icon_of(call("get_excluded_apps", Json::object()), "Kept"), "data:image/png;base64,UE5HIQ==");
}

TEST_F(ListingTest, TypedAndExcludedListsFilterExactlyAndSortByName)
{
    store({ .name = "b.txt", .type = "file" });
    store({ .name = "A.txt", .type = "file" });
    store({ .name = "c.txt", .type = "file", .excluded = true });
    store({ .name = "Zsh", .type = "command", .excluded = true });
    store({ .name = "Tool", .excluded = true });
    store({ .name = "Old", .excluded = true });
    store({ .name = "Shown" });
    execute("UPDATE apps SET item_type = NULL WHERE name = 'Old'");

    struct Case {
        const char* command;
        Json arguments;
        std::vector<std::string> names;
    };
    // Matching on itemType is exact, so "File" and unknown types list nothing. get_excluded_apps
    // shows excluded apps, the NULL-typed one included, and leaves out the excluded command and
    // file.
    const Case cases[] = {
        { "get_items_by_type", { { "itemType", "file" } }, { "A.txt", "b.txt" } },
        { "get_excluded_items_by_type", { { "itemType", "file" } }, { "c.txt" } },
        { "get_excluded_items_by_type", { { "itemType", "command" } }, { "Zsh" } },
        { "get_items_by_type", { { "itemType", "app" } }, { "Shown" } },
        { "get_items_by_type", { { "itemType", "File" } }, {} },
        { "get_items_by_type", { { "itemType", "nonsense" } }, {} },
        { "get_excluded_apps", Json::object(), { "Old", "Tool" } },
    };
    for (const auto& [command, arguments, expected] : cases)
        EXPECT_EQ(names(command, arguments), expected) << command << " " << arguments.dump();
}

TEST_F(ListingTest, FailuresAnswerTheLockOrDatabaseText)
{
    store({ .name = "Code", .type = "file" });
    store({ .name = "Paint" });
    const std::pair<const char*, const char*> calls[] = {
        { "get_apps", R"({"query":"co","limit":5})" },
        { "get_items_by_type", R"({"itemType":"file"})" },
        { "get_excluded_items_by_type", R"({"itemType":"file"})" },
        { "get_excluded_apps", "{}" },
    };
    auto errors = [&](AppFixture& app) {
        std::vector<std::string> texts;
        for (const auto& [command, arguments] : calls) {
            auto reply = app.call(command, arguments);
            texts.push_back(reply ? "succeeded: " + *reply : reply.error());
        }
        return texts;
    };

    EXPECT_EQ(
        app_.call("get_apps", "{}").error(), "invalid args `limit` for command `get_apps`: missing required key limit");
    EXPECT_EQ(app_.call("get_apps", R"({"query":5,"limit":5})").error(),
        "invalid args `query` for command `get_apps`: invalid type: integer `5`, expected a string");

    // A row that cannot be mapped fails the listing with the database's text, and so does every
    // later call until the row is readable again.
    ASSERT_TRUE(app_.call("get_apps", R"({"limit":5})"));
    execute("UPDATE apps SET launch_count = 'many'");
    const std::string unreadable = "column launch_count holds text where an integer belongs";
    // The unmappable row fails the unqueried list, the queried list and the typed list alike, each
    // with the same column text.
    EXPECT_EQ(app_.call("get_apps", R"({"limit":5})").error(), unreadable);
    EXPECT_EQ(app_.call("get_apps", R"({"query":"paint","limit":5})").error(), unreadable);
    EXPECT_EQ(app_.call("get_items_by_type", R"({"itemType":"file"})").error(), unreadable);
    execute("UPDATE apps SET launch_count = 0");
    // Once the column holds an integer again, the same listings work.
    EXPECT_EQ(apps({ { "query", "paint" }, { "limit", 5 } }), std::vector<std::string> { "Paint" });

    AppFixture icons_poisoned;
    try {
        auto held = icons_poisoned.state->icon_data_cache.lock();
        throw std::runtime_error("a task failed while attaching icons");
    } catch (const std::runtime_error&) {
    }
    // A poisoned icon cache fails all four listings, since each one attaches icons before
    // answering.
    EXPECT_EQ(errors(icons_poisoned), std::vector<std::string>(4, kPoisoned));

    try {
        auto held = app_.state->db.lock();
        throw std::runtime_error("a task failed while holding the catalogue");
    } catch (const std::runtime_error&) {
    }
    // A poisoned catalogue lock gives the same text for every listing.
    EXPECT_EQ(errors(app_), std::vector<std::string>(4, kPoisoned));
}

} // namespace
} // namespace quill::testing
