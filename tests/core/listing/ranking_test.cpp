#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/listing/listing_records.h"
#include "core/listing/query_text.h"
#include "core/listing/ranking.h"
#include "core/listing/searchable_items.h"

namespace quill::listing {
namespace {

TEST(SearchText, TrimsUnicodeWhiteSpaceThenLowerCases)
{
    struct Case {
        std::optional<std::string> query;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt }, { "", std::nullopt }, { " \t\n", std::nullopt },
        { "\u00a0\u3000\u2003", std::nullopt }, // no-break, ideographic and em spaces
        { "  Co ", "co" }, { "\u3000ΑΘΗΝΑ\u00a0", "αθηνα" },
        { "Calc  On", "calc  on" }, // inner white space is part of the query
        { "\u200bx\u200b", "\u200bx\u200b" }, // a zero-width space is not white space
    };
    for (const auto& [query, text] : cases)
        EXPECT_EQ(search_text(query), text) << query.value_or("<none>");
}

TEST(SearchScore, NameLadderTagsAndLaunchBonusesAddUp)
{
    struct Case {
        std::string name;
        std::vector<std::string> tags;
        std::int64_t launch_count = 0;
        std::optional<std::int64_t> last_launched;
        std::string query;
        std::optional<double> score; // nothing: the item is not listed
    };
    const Case cases[] = {
        { "Co", {}, 0, {}, "co", 100 }, { "Code", {}, 0, {}, "co", 80 }, { "Discord", {}, 0, {}, "co", 50 },
        { "Calc Online", {}, 0, {}, "co", 30 }, { "Paint", {}, 0, {}, "co", std::nullopt },
        { "Visual Studio Code", {}, 0, {}, "vsc", 30 }, { "Visual Studio Code", {}, 0, {}, " VSC\t", 30 },
        { "Notes", { "work", "code" }, 0, {}, "co", 40 },
        { "Notes", { "CODE", "Decode", "co", "work" }, 0, {}, "co", 120 }, // each matching tag counts
        { "Code", { "code" }, 0, {}, "co", 120 },
        { "Notes", { "c-o" }, 0, {}, "co", std::nullopt }, // tags must contain the query itself
        { "Paint", {}, 50, kNow, "co", std::nullopt }, // bonuses never rescue a miss
        // Capitals of other scripts match their lower-case query, and the reverse.
        { "ΑΘΗΝΑ Χάρτης", {}, 0, {}, "αθηνα", 80 }, { "Ελληνικά", {}, 0, {}, "ΕΛΛΗΝΙΚΆ", 100 },
        { "ΟΔΟΣ", {}, 0, {}, "οδος", 100 }, // final sigma
        { "ÉDITEUR", {}, 0, {}, "éditeur", 100 }, { "Ärzte Öffnungszeiten", {}, 0, {}, "ÖFF", 50 },
        { "Ελληνικά Κείμενα", {}, 0, {}, "εκμ", 30 },
        // "é" is C3 A9; "Ã©" holds C3 and A9 in two other characters, which is no match.
        { "Ã©", {}, 0, {}, "é", std::nullopt }, { "Übersicht", { "ÄRGER" }, 0, {}, "ärg", 40 },
        { "Code", {}, 3, {}, "co", 80 + 10 * std::log(4.0) }, { "Code", {}, 0, kNow, "co", 80 + 20 },
        { "Code", {}, 0, kNow - kWeek, "co", 80 + 20 / std::exp(1.0) },
        { "Code", {}, 0, kNow + 3600, "co", 80 + 20 * std::exp(1.0 / 168) }, // launched "in the future"
        { "Code", {}, 1, kNow - 2 * kWeek, "co", 80 + 10 * std::log(2.0) + 20 / std::exp(2.0) },
        // Hand-edited values: a count of -1 gives ln 0, one below that NaN; neither item is listed.
        { "Code", {}, -1, {}, "co", std::nullopt }, { "Code", {}, -5, {}, "co", std::nullopt },
        { "Code", {}, 0, LLONG_MIN, "co", 80 }, // ages beyond 64 bits still decay to nothing
    };
    for (const auto& c : cases) {
        AppRecord record = named(c.name, c.tags);
        record.launch_count = c.launch_count;
        record.last_launched = c.last_launched;
        const SearchableItems items({ record });

        const auto found = items.search(*search_text(c.query), kNow, 10);

        SCOPED_TRACE(c.name + " / " + c.query);
        if (!c.score) {
            EXPECT_TRUE(found.empty()) << found.front().score;
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_DOUBLE_EQ(found.front().score, *c.score);
    }
}

TEST(SearchOrder, BestFirstFromTheListingOrderCutAfterRanking)
{
    // The catalogue's listing order, which is not the order of the scores.
    const SearchableItems items({ named("Calc Online"), named("Paint"), named("Notes", { "work", "code" }),
        named("Discord"), named("Code"), named("Co") });

    struct Case {
        std::optional<std::string> query;
        std::uint32_t limit;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        { "co", 10, { "Co", "Code", "Discord", "Notes", "Calc Online" } },
        { " CO ", 3, { "Co", "Code", "Discord" } },
        { "co", 0, {} },
        { std::nullopt, 4, { "Calc Online", "Paint", "Notes", "Discord" } },
        { "  ", 100, { "Calc Online", "Paint", "Notes", "Discord", "Code", "Co" } },
        { std::nullopt, 0, {} },
    };
    for (const auto& [query, limit, names] : cases)
        EXPECT_EQ(names_of(list_for_query(items, query, kNow, limit)), names) << query.value_or("<none>") << limit;
}

TEST(SearchOrder, EqualScoresKeepTheListingOrder)
{
    AppRecord first = named("Editor");
    first.id = "first";
    AppRecord second = named("Editor");
    second.id = "second";
    AppRecord used = named("Editor Pro");
    used.launch_count = 1;
    const SearchableItems items({ first, named("Paint"), second, used });

    const auto listed = list_for_query(items, "edit", kNow, 10);

    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "Editor Pro"); // 80 + 10·ln 2 outranks a plain 80
    EXPECT_EQ(listed[1].id, "first");
    EXPECT_EQ(listed[2].id, "second");
}

TEST(BestFirst, GivesWhatAStableSortCutAfterwardsGives)
{
    std::mt19937 random(7);
    const double levels[] = { 30, 40, 50, 80, 100, 80 + 10 * std::log(2.0) };
    std::vector<ScoredPosition> scored;
    for (std::size_t position = 0; position < 300; ++position)
        scored.push_back({ levels[random() % std::size(levels)], position });

    auto stable = scored;
    std::stable_sort(stable.begin(), stable.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
    for (std::size_t limit : { 0u, 1u, 7u, 150u, 299u, 300u, 1000u }) {
        std::vector<ScoredPosition> expected(stable.begin(), stable.begin() + std::min(limit, stable.size()));
        EXPECT_EQ(best_first(scored, limit), expected) << limit;
    }
}

} // namespace
} // namespace quill::listing
