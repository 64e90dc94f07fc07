/*
 * Checks that SearchableItems, given a shared map of other names keyed by item id, matches a query
 * against those names on the same score ladder as an item's own name, and that the names stay
 * attached when items are replaced. desktop_items and desktop_other_names build the fixture, found
 * flattens each search into name, score and forgiven triples, and the tests compare whole ranked
 * vectors.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/catalogue/item_queries.h"
#include "core/listing/searchable_items.h"
#include "listing_records.h"

namespace quill::listing {
namespace {

// Keys are item ids; named() sets the id to the name, so these three keys attach to the items
// named 電卓, 端末 and Filezilla.
std::shared_ptr<const other_names::OtherNames> desktop_other_names()
{
    return std::make_shared<const other_names::OtherNames>(other_names::OtherNames {
        { "電卓", { "Calculator", "gnome-calculator", "arithmetic" } },
        { "端末", { "Terminal", "gnome-terminal", "shell" } },
        { "Filezilla", { "fairuzilla" } },
    });
}

// Calcium Viewer competes with 電卓 for "calc", Notes carries a tag containing "shell", and ファイル has
// no other names, so "fairu" can reach it only by a forgiving match.
std::vector<AppRecord> desktop_items()
{
    return { named("電卓"), named("端末"), named("Calcium Viewer"), named("ファイル"), named("Filezilla"),
        named("Notes", { "shell scripts" }) };
}

// Defaulted equality compares all three fields, so expected vectors must match in score, flag and
// order.
struct Found {
    std::string name;
    double score;
    bool forgiven;

    bool operator==(const Found&) const = default;
};

// Searches at kNow with a limit of 10 and maps each entry's position back to its record's name.
std::vector<Found> found(const SearchableItems& items, const std::string& query)
{
    std::vector<Found> result;
    for (const auto& entry : items.search(query, kNow, 10))
        result.push_back({ items.record(entry.position).name, entry.score, entry.forgiven });
    return result;
}

TEST(OtherNamesSearch, AnOtherNameMatchesOnTheNamesLadderAsAPlainMatch)
{
    const SearchableItems items(desktop_items(), desktop_other_names());
    struct Case {
        const char* query;
        std::vector<Found> expected;
    };
    const Case cases[] = {
        { "calculator", { { "電卓", 100, false } } },
        { "calc", { { "電卓", 80, false }, { "Calcium Viewer", 80, false } } },
        { "culator", { { "電卓", 50, false } } },
        { "terminal", { { "端末", 100, false } } },
        { "arith", { { "電卓", 80, false } } },
        // Letters scattered over other names find nothing: an item has many of them.
        { "clcltr", {} },
        // The other name counts with the tag as before, never twice.
        { "shell", { { "端末", 100, false }, { "Notes", 40, false } } },
        // A plain start of an other name is what was typed for: it stays ahead of a forgiving
        // match however good (ファイル read as "fairu" in full).
        { "fairu", { { "Filezilla", 80, false }, { "ファイル", 100, true } } },
        { "電卓", { { "電卓", 100, false } } },
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(found(items, query), expected) << query;

    // Without the map, 電卓 has no Latin letters to match, so only Calcium Viewer answers "calc".
    const SearchableItems without(desktop_items());
    EXPECT_EQ(found(without, "calc"), (std::vector<Found> { { "Calcium Viewer", 80, false } }))
        << "no other names: only the names and tags are searched";
}

TEST(OtherNamesSearch, AnItemWrittenAgainKeepsItsOtherNamesAndTheOthersKeepTheirs)
{
    SearchableItems items(desktop_items(), desktop_other_names());
    const std::string written[] = { "電卓", "Calcium Viewer" };
    // Keeps the id but renames the item to Viewer, so "calc" no longer matches it by name.
    auto renamed = named("Calcium Viewer");
    renamed.id = "Calcium Viewer";
    renamed.name = "Viewer";
    auto used = named("電卓");
    // Three launches add a bonus on top of the other name's 80, which is why the score must exceed
    // 80.
    used.launch_count = 3;
    items.replace(written, { used, renamed }, catalogue::listed_before);
    const auto calc = found(items, "calc");
    // Asserted first so that reading calc[0] below is guarded.
    ASSERT_EQ(calc.size(), 1U);
    EXPECT_EQ(calc[0].name, "電卓");
    EXPECT_GT(calc[0].score, 80) << "the launches count as well";
    // 端末 and Filezilla were not written, so their other names must still be found.
    EXPECT_EQ(found(items, "terminal"), (std::vector<Found> { { "端末", 100, false } }));
    EXPECT_EQ(found(items, "fairuzilla"), (std::vector<Found> { { "Filezilla", 100, false } }));
}

} // namespace
} // namespace quill::listing
