#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/listing/listing_records.h"
#include "core/listing/query_text.h"
#include "core/listing/ranking.h"
#include "core/listing/searchable_items.h"
#include "core/listing/typo_match.h"
#include "core/text/unicode_case.h"
#include "core/text/utf8.h"

namespace quill::listing {
namespace {

std::string utf8_of(std::u32string_view text)
{
    std::string utf8;
    for (const char32_t code_point : text)
        append_utf8(utf8, code_point);
    return utf8;
}

TEST(TypoMatch, OneEditFromHowTheTextBegins)
{
    struct Case {
        std::u32string query;
        std::u32string text;
        bool within;
    };
    const Case cases[] = {
        { U"crhome", U"chrome", true },
        { U"hcrome", U"chrome", true }, // swapped neighbours
        { U"chormium", U"chromium", true },
        { U"fierfox", U"firefox", true },
        { U"pyhton", U"python 3.12", true },
        { U"chrxme", U"chrome", true },
        { U"chrx", U"chrome", true }, // one wrong, also the last
        { U"chrme", U"chrome", true },
        { U"chroome", U"chrome", true }, // one left out, one too many
        { U"chrom", U"chr", false },
        { U"chro", U"chr", true }, // the text ends: one past it at most
        { U"chrome", U"chrome", true },
        { U"chro", U"chrome", true }, // no slip at all
        { U"rchome", U"chrome", false },
        { U"cxrxme", U"chrome", false },
        { U"chorimum", U"chromium", false },
        { U"ブラウア", U"ブラウザ", true },
        { U"ブウラザ", U"ブラウザ", true },
        { U"ブウザラ", U"ブラウザ", false },
    };
    for (const auto& [query, text, within] : cases)
        EXPECT_EQ(within_one_edit_of_start(query, text), within) << utf8_of(query) << " / " << utf8_of(text);

    EXPECT_TRUE(within_one_edit_of_a_word_start(U"studoi", U"visual studio code"));
    EXPECT_TRUE(within_one_edit_of_a_word_start(U"visul stu", U"visual studio code")); // across words
    EXPECT_TRUE(within_one_edit_of_a_word_start(U"ブラウザ", U"ウェブ・ブラウサ"));
    EXPECT_FALSE(within_one_edit_of_a_word_start(U"tudoi", U"visual studio code")); // not where a word begins
    EXPECT_FALSE(within_one_edit_of_a_word_start(U"sual", U"visual studio code"));
}

// The catalogue the table searches, in listing order.
const char* const kCatalogue[]
    = { "ブラウザ", "クローム", "Google Chrome", "Chromium", "Python 3.12", "Firefox", "Visual Studio Code", "カナイ",
          "カンアイ", "コンニチハ", "しんぶん", "ｶﾞｲﾄﾞ", "メモ帳", "キッチン", "ジャーナル", "ファイル", "チーズ" };

TEST(ForgivingSearch, FindsWhatWasMeantAndNothingElse)
{
    std::vector<AppRecord> records;
    for (const char* name : kCatalogue)
        records.push_back(named(name));
    const SearchableItems items(records);

    struct Case {
        std::string query;
        std::vector<std::string> found;
        std::vector<std::string> not_found;
    };
    const Case cases[] = {
        // Another kana or width than the name's.
        { "ぶらうざ", { "ブラウザ" }, {} },
        { "ＶＳＣ", { "Visual Studio Code" }, { "Chromium" } },
        { "ＦＩＲＥ", { "Firefox" }, {} },
        { "がいど", { "ｶﾞｲﾄﾞ" }, {} },
        { "ｼﾝﾌﾞﾝ", { "しんぶん" }, {} },
        { "めも", { "メモ帳" }, { "ブラウザ" } },
        { "くろーむ", { "クローム" }, {} },
        // Romaji, whole or begun, in the usual spellings.
        { "kuro-mu", { "クローム" }, { "Google Chrome" } },
        { "kuroomu", { "クローム" }, {} },
        { "kur", { "クローム" }, { "キッチン" } },
        { "ｋｕｒｏ", { "クローム" }, {} },
        { "burauza", { "ブラウザ" }, {} },
        { "shinbun", { "しんぶん" }, {} },
        { "sinbun", { "しんぶん" }, {} },
        { "gaido", { "ｶﾞｲﾄﾞ" }, {} },
        { "kitchin", { "キッチン" }, {} },
        { "kittin", { "キッチン" }, {} },
        { "kicchin", { "キッチン" }, {} },
        { "ja-naru", { "ジャーナル" }, {} },
        { "zyaanaru", { "ジャーナル" }, {} },
        { "chi-zu", { "チーズ" }, {} },
        { "ti-zu", { "チーズ" }, {} },
        { "fairu", { "ファイル" }, {} },
        { "memo", { "メモ帳" }, {} },
        // Ambiguous romaji: each reading finds its own name only.
        { "kanai", { "カナイ" }, { "カンアイ" } },
        { "kan'ai", { "カンアイ" }, { "カナイ" } },
        { "kan", { "カナイ", "カンアイ" }, { "コンニチハ" } },
        { "konnichiha", { "コンニチハ" }, {} },
        { "kuromu", {}, { "クローム" } }, // クロム is three kana: too short to forgive
        // One slip of the finger, in letters or in a romaji reading of four kana or more.
        { "jyanaru", { "ジャーナル" }, {} }, // ジャナル: the long vowel left out
        { "crhome", { "Google Chrome" }, { "Chromium" } },
        { "chormium", { "Chromium" }, {} },
        { "pyhton", { "Python 3.12" }, {} },
        { "fierfox", { "Firefox" }, {} },
        { "buraua", { "ブラウザ" }, {} },
        { "fier", { "Firefox" }, {} },
        { "fri", {}, { "Firefox" } }, // three letters are too few
        // A single letter finds what contains it or, as romaji, begins with it; never everything.
        { "y", { "Python 3.12" }, { "Firefox", "Chromium", "ブラウザ" } },
        { "k", { "カナイ", "カンアイ", "キッチン", "クローム", "コンニチハ" }, { "ブラウザ", "メモ帳", "Firefox" } },
    };
    for (const auto& [query, found, not_found] : cases) {
        const auto listed = names_of(list_for_query(items, query, kNow, 100));
        for (const auto& name : found)
            EXPECT_NE(std::ranges::find(listed, name), listed.end()) << query << " should find " << name;
        for (const auto& name : not_found)
            EXPECT_EQ(std::ranges::find(listed, name), listed.end()) << query << " should not find " << name;
    }
}

TEST(ForgivingSearch, RanksAfterThePlainMatchesByMatchAndUse)
{
    AppRecord heavily_used = named("Cdoe Tools"); // one slip from "code"
    heavily_used.launch_count = 1000;
    AppRecord recent = named("Cdoe Recent");
    recent.last_launched = kNow - kWeek;
    const SearchableItems items({ heavily_used, named("Code"), recent, named("Decode Kit") });

    // The plain ranking comes first and unchanged; a typo match follows however often it was used,
    // and the typo matches rank among themselves by 20 plus the same bonuses.
    const auto found = items.search("code", kNow, 10);
    const std::vector<ScoredPosition> expected = { { 100, 1, false }, { 50, 3, false },
        { 20 + 10 * std::log(1001.0), 0, true }, { 20 + 20 / std::exp(1.0), 2, true } };
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].position, expected[i].position) << i;
        EXPECT_EQ(found[i].forgiven, expected[i].forgiven) << i;
        EXPECT_DOUBLE_EQ(found[i].score, expected[i].score) << i;
    }

    // Only the room the plain ranking leaves is filled; none when it fills the limit.
    EXPECT_EQ(names_of(list_for_query(items, "code", kNow, 3)),
        (std::vector<std::string> { "Code", "Decode Kit", "Cdoe Tools" }));
    EXPECT_EQ(names_of(list_for_query(items, "code", kNow, 2)), (std::vector<std::string> { "Code", "Decode Kit" }));
}

TEST(ForgivingSearch, MatchQualityFollowsThePlainLadder)
{
    AppRecord used = named("ノートメモ", { "メモ" }); // plainly no match for "めも"
    used.launch_count = 3;
    const SearchableItems items({ named("メモ帳"), used, named("メモ"), named("メイン・モニタ"), named("Memo Pad") });

    const auto found = items.search("めも", kNow, 10);

    // Name equal 100, begins 80, in order with gaps 30; contains 50 and a folded tag 40, plus 10·ln 4.
    const std::vector<std::pair<std::size_t, double>> expected
        = { { 1, 50 + 40 + 10 * std::log(4.0) }, { 2, 100 }, { 0, 80 }, { 3, 30 } };
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].position, expected[i].first) << i;
        EXPECT_TRUE(found[i].forgiven) << i;
        EXPECT_DOUBLE_EQ(found[i].score, expected[i].second) << i;
    }
}

TEST(ForgivingSearch, BrokenLaunchCountsStayOut)
{
    AppRecord broken = named("ブラウザ");
    broken.launch_count = -1; // ln 0: minus infinity, as in the plain ranking
    AppRecord worse = named("ブラウザ 2");
    worse.launch_count = -5; // NaN
    const SearchableItems items({ broken, worse });

    EXPECT_TRUE(items.search("ぶらうざ", kNow, 10).empty());
}

// The plain ranking as a stable sort over every item, independent of the searchable catalogue.
std::vector<ScoredPosition> plain_ranking(const std::vector<AppRecord>& records, const std::string& text)
{
    std::vector<ScoredPosition> scored;
    for (std::size_t position = 0; position < records.size(); ++position) {
        const auto& record = records[position];
        std::vector<std::string> tags;
        for (const auto& tag : record.tags)
            tags.push_back(lower_case(tag));
        double score = name_match_score(lower_case(record.name), text) + tag_match_bonus(tags, text);
        if (score == 0)
            continue;
        score += frequency_bonus(record.launch_count) + recency_bonus(record.last_launched, kNow);
        if (score > 0)
            scored.push_back({ score, position });
    }
    std::ranges::stable_sort(scored, [](const auto& a, const auto& b) { return a.score > b.score; });
    return scored;
}

TEST(ForgivingSearch, NeverChangesWhatThePlainRankingGives)
{
    // Pieces in every form the second look folds, so that both looks find plenty.
    const char* const pieces[] = { "Chrome", "chr", "Code", "co", "Fire", "fox", "Py", "thon", " ", "-", "ー",
        "ブラウザ", "ぶらうざ", "ﾌﾞﾗｳｻﾞ", "クローム", "くろ", "ｸﾛｰﾑ", "ＶＳ", "Ｃｏ", "ｃ", "メモ", "ka", "kuro", "n",
        "ナ", "ン", "ア", "Ελλ", "ΟΔΟΣ", "é", "帳" };
    std::mt19937 random(20261215);
    const auto pick = [&] { return std::string(pieces[random() % std::size(pieces)]); };
    const auto text_of = [&](int most) {
        std::string text;
        for (int count = 1 + static_cast<int>(random() % most); count > 0; --count)
            text += pick();
        return text;
    };

    // Both sides of the rule must come up: searches the plain ranking fills, and searches it leaves
    // room in that the second look fills.
    std::size_t filled_by_plain = 0;
    std::size_t forgiven = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<AppRecord> records;
        for (int item = static_cast<int>(random() % 40); item > 0; --item) {
            AppRecord record = named(text_of(4));
            if (random() % 5 == 0)
                record.tags = { text_of(2) };
            record.launch_count = static_cast<std::int64_t>(random() % 50);
            if (random() % 8 == 0)
                record.launch_count = -static_cast<std::int64_t>(random() % 3); // hand-edited
            if (random() % 2 == 0)
                record.last_launched = kNow - static_cast<std::int64_t>(random() % (8 * kWeek));
            records.push_back(record);
        }
        const SearchableItems items(records);
        for (int query = 0; query < 10; ++query) {
            const auto text = search_text(text_of(2));
            if (!text)
                continue;
            const std::size_t limit = random() % 12;
            const auto plain = plain_ranking(records, *text);

            const auto found = items.search(*text, kNow, limit);

            SCOPED_TRACE("query " + *text + ", limit " + std::to_string(limit));
            const std::size_t kept = std::min(plain.size(), limit);
            filled_by_plain += limit > 0 && plain.size() >= limit ? 1 : 0;
            forgiven += found.size() - std::min(found.size(), kept);
            ASSERT_GE(found.size(), kept);
            ASSERT_LE(found.size(), limit);
            for (std::size_t i = 0; i < kept; ++i)
                EXPECT_EQ(found[i], plain[i]) << i; // same item, same score, not forgiven
            std::set<std::size_t> seen;
            for (const auto& entry : plain)
                seen.insert(entry.position);
            for (std::size_t i = kept; i < found.size(); ++i) {
                EXPECT_TRUE(found[i].forgiven);
                EXPECT_TRUE(seen.insert(found[i].position).second) << "listed twice: " << found[i].position;
                EXPECT_GT(found[i].score, 0);
                if (i > kept) {
                    EXPECT_LE(found[i].score, found[i - 1].score);
                }
            }
        }
    }
    EXPECT_GT(filled_by_plain, 100u);
    EXPECT_GT(forgiven, 100u);
}

} // namespace
} // namespace quill::listing
