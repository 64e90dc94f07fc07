/*
 * Tests a cache of launchable items kept over the catalogue database. A listing built through the
 * cache must always equal one built from a fresh catalogue read. The fixture stores items in two
 * folders; each test writes under the database lock and then compares both listings for three
 * queries. Writes the program makes to known items are expected to patch the cached items in
 * place, keeping the same object. An insert, a cascading delete or a write through another
 * connection forces a full reload. Concurrent readers during writes are also checked.
 */
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "core/catalogue/open_catalogue.h"
#include "core/catalogue/statements.h"
#include "core/listing/catalogue_snapshot.h"

namespace quill::testing {
namespace {

using catalogue::Database;
using listing::CatalogueSnapshot;
using listing::SearchableItems;

// A fixed current time in seconds, so the recency part of every score is the same on each run.
constexpr std::int64_t kNow = 1'700'000'000;

class SnapshotTest : public ::testing::Test {
protected:
    // Stores five apps across folder-a and folder-b and the command Discord in folder-a; the tag
    // on Notes gives the query WORK something to match.
    void SetUp() override
    {
        auto db = app_.state->db.lock();
        for (const char* folder : { "folder-a", "folder-b" })
            ASSERT_TRUE(catalogue::insert_folder(*db, Folder { folder, std::string("/") + folder, 1, std::nullopt }));
        for (const auto& [id, folder] :
            std::vector<std::pair<std::string, std::string>> { { "Code", "folder-a" }, { "Calc Online", "folder-a" },
                { "Notes", "folder-a" }, { "Console", "folder-b" }, { "Coffee", "folder-b" } })
            store(*db, id, folder);
        store(*db, "Discord", "folder-a", "command");
        ASSERT_TRUE(catalogue::set_item_tags(*db, "Notes", { "work" }));
    }

    // Each item's id and name are both the given name, with exe path "/folder/name"; the insert
    // must report exactly one row.
    static void store(Database& db, const std::string& name, const std::string& folder, std::string type = "app")
    {
        AppRecord record;
        record.id = name;
        record.name = name;
        record.exe_path = "/" + folder + "/" + name;
        record.folder_id = folder;
        record.item_type = std::move(type);
        auto inserted = catalogue::insert_item(db, record);
        ASSERT_TRUE(inserted) << inserted.error();
        ASSERT_EQ(*inserted, 1);
    }

    // Every list the launcher could show now, through the snapshot and straight from the catalogue.
    std::pair<Json, Json> cached_and_fresh()
    {
        // Runs the queries none, "co" and "WORK" over the snapshot's items and over items built
        // from a direct catalogue read, with limit 100, appending every record as JSON.
        Json cached = Json::array();
        Json fresh = Json::array();
        auto items = snapshot_.launchable_items(app_.state->db);
        EXPECT_TRUE(items) << items.error();
        // This temporary lock lasts only for the read, so the snapshot call above it and later
        // writes are not blocked.
        auto rows = catalogue::list_launchable_items(*app_.state->db.lock());
        EXPECT_TRUE(rows) << rows.error();
        if (!items || !rows)
            return {};
        const SearchableItems uncached(std::move(*rows));
        for (const auto& query :
            { std::optional<std::string>(), std::optional<std::string>("co"), std::optional<std::string>("WORK") }) {
            for (const auto& record : listing::list_for_query(**items, query, kNow, 100))
                cached.push_back(to_json(record));
            for (const auto& record : listing::list_for_query(uncached, query, kNow, 100))
                fresh.push_back(to_json(record));
        }
        return { cached, fresh };
    }

    AppFixture app_;
    CatalogueSnapshot snapshot_;
};

TEST_F(SnapshotTest, EveryKindOfWriteShowsInTheNextListing)
{
    // Another process with the same file open, as the command-line tool would be.
    auto other = catalogue::open_catalogue(app_.paths.catalogue);
    ASSERT_TRUE(other) << other.error();

    struct Write {
        const char* what;
        std::function<Result<std::int64_t>(Database&)> run;
        // The program's own write to known items: the cached items are changed where they are,
        // not read again. Anything else (an insert as a scan makes, a cascade, another process)
        // must be read again in full.
        bool followed_in_place;
    };
    // Compass is inserted by the first write, so the bulk exclude relies on the writes running in
    // this order.
    const std::string hidden[] = { "Compass", "Notes" };
    const Write writes[] = {
        { "insert",
            [](Database& db) {
                store(db, "Compass", "folder-a");
                return Result<std::int64_t>(1);
            },
            false },
        { "rename", [](Database& db) { return catalogue::rename_item(db, "Discord", "Chat"); }, true },
        { "tags", [](Database& db) { return catalogue::set_item_tags(db, "Calc Online", { "Work" }); }, true },
        { "exclude", [](Database& db) { return catalogue::set_item_excluded(db, "Code", true); }, true },
        { "include", [](Database& db) { return catalogue::set_item_excluded(db, "Code", false); }, true },
        { "launch", [](Database& db) { return catalogue::record_item_launch(db, "Notes", kNow - 60); }, true },
        { "bulk exclude", [&](Database& db) { return catalogue::set_items_excluded(db, hidden, true); }, true },
        { "command", [](Database& db) { return catalogue::update_command_exe_path(db, "Discord", "chat --min"); },
            true },
        { "delete", [](Database& db) { return catalogue::delete_item(db, "Calc Online"); }, true },
        { "folder cascade", [](Database& db) { return catalogue::delete_folder(db, "folder-b"); }, false },
        { "other connection", [&](Database&) { return catalogue::rename_item(*other, "Code", "Cobalt"); }, false },
    };

    auto [before, fresh] = cached_and_fresh();
    ASSERT_EQ(before, fresh);
    // With no write in between, two calls must return the same object.
    auto unchanged = snapshot_.launchable_items(app_.state->db);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(*unchanged, *snapshot_.launchable_items(app_.state->db)) << "no write, no new read";

    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        // The address is taken before the write and compared after it, to tell a patch in place
        // from a rebuild.
        const SearchableItems* held_before = snapshot_.launchable_items(app_.state->db)->get();
        {
            // The lock is released at the end of this block, before cached_and_fresh takes it
            // again.
            auto db = app_.state->db.lock();
            auto changed = write.run(*db);
            ASSERT_TRUE(changed) << changed.error();
            // At least one row must change, or the comparison below would prove nothing about the
            // write.
            ASSERT_GT(*changed, 0);
        }
        auto [cached, expected] = cached_and_fresh();
        EXPECT_EQ(cached, expected);
        EXPECT_NE(cached, before) << "a write that changes no listing proves nothing";
        EXPECT_EQ(snapshot_.launchable_items(app_.state->db)->get() == held_before, write.followed_in_place);
        // Each write is measured against the listing left by the previous one.
        before = cached;
    }
}

// The writes come after the first read, so they are applied to the cached items in place. A
// renamed or retagged item must still be found through the forgiving search's folded text, and
// items must keep their ranked order.
TEST_F(SnapshotTest, ItemsChangedInPlaceAreFoundByBothSearchesAndKeepTheirPlace)
{
    ASSERT_TRUE(snapshot_.launchable_items(app_.state->db));
    {
        auto db = app_.state->db.lock();
        // Half-width katakana, found only by the forgiving search's folded texts.
        ASSERT_TRUE(catalogue::rename_item(*db, "Coffee", "\xEF\xBD\xBA\xEF\xBD\xB0\xEF\xBE\x8B\xEF\xBD\xB0"));
        ASSERT_TRUE(catalogue::set_item_tags(*db, "Console", { "\xEF\xBD\x94\xEF\xBD\x85\xEF\xBD\x92\xEF\xBD\x8D" }));
        // Equal counts and times tie; the id orders them.
        ASSERT_TRUE(catalogue::record_item_launch(*db, "Notes", kNow));
        ASSERT_TRUE(catalogue::record_item_launch(*db, "Code", kNow));
    }
    // Code and Notes both have one launch at kNow, so their tie is broken by id, putting Code
    // first.
    auto items = snapshot_.launchable_items(app_.state->db);
    ASSERT_TRUE(items) << items.error();
    const auto ids_for = [&](const char* query) {
        std::vector<std::string> ids;
        for (const auto& record : listing::list_for_query(**items, std::string(query), kNow, 100))
            ids.push_back(record.id);
        return ids;
    };
    // "コーヒー" written in full-width katakana; "term" in plain letters.
    EXPECT_EQ(ids_for("\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x92\xE3\x83\xBC"), std::vector<std::string> { "Coffee" });
    EXPECT_EQ(ids_for("term"), std::vector<std::string> { "Console" });
    ASSERT_GE((*items)->size(), 2U);
    EXPECT_EQ((*items)->record(0).id, "Code");
    EXPECT_EQ((*items)->record(1).id, "Notes");
    auto [cached, fresh] = cached_and_fresh();
    EXPECT_EQ(cached, fresh);
}

// Three readers list "co" from the snapshot in a loop while this thread records 200 launches,
// alternating Code and Console. Each reader listing must succeed and be non-empty, and the final
// cache must match a fresh read.
TEST_F(SnapshotTest, ListingsDuringWritesFromOtherTasksEndWhereAFreshReadEnds)
{
    std::atomic<bool> writing = true;
    std::vector<std::thread> readers;
    std::atomic<int> failures = 0;
    for (int reader = 0; reader < 3; ++reader) {
        readers.emplace_back([&] {
            while (writing) {
                auto items = snapshot_.launchable_items(app_.state->db);
                if (!items || listing::list_for_query(**items, "co", kNow, 3).empty())
                    ++failures;
            }
        });
    }
    for (int launch = 0; launch < 200; ++launch) {
        auto db = app_.state->db.lock();
        // The lock is taken per launch, so readers can get in between writes.
        EXPECT_TRUE(catalogue::record_item_launch(*db, launch % 2 == 0 ? "Code" : "Console", kNow - launch));
    }
    writing = false;
    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ(failures, 0);
    auto [cached, fresh] = cached_and_fresh();
    EXPECT_EQ(cached, fresh);
}

// total_changes also counts rows removed by the cascade. folder-a holds Code, Calc Online, Notes
// and Discord, so the count rises by 1 + 4, while delete_folder itself reports only the one folder
// row.
TEST_F(SnapshotTest, ConnectionChangeCountIncludesRowsAFolderDeleteCascadesTo)
{
    auto db = app_.state->db.lock();
    const auto before = db->total_changes();

    auto deleted = catalogue::delete_folder(*db, "folder-a");

    ASSERT_TRUE(deleted) << deleted.error();
    EXPECT_EQ(*deleted, 1);
    EXPECT_EQ(db->total_changes() - before, 1 + 4);
}

} // namespace
} // namespace quill::testing
