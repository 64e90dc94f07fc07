#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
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
        // Long vowels typed or left out, whichever the name does.
        { "kuromu", { "クローム" }, { "Chromium" } },
        { "くろむ", { "クローム" }, {} },
        { "ｸﾛﾑ", { "クローム" }, {} },
        { "chizu", { "チーズ" }, {} },
        { "konnichihaa", { "コンニチハ" }, {} },
        { "cheezu", {}, { "チーズ" } }, // チェエズ: another vowel, not a long one
        { "kyanaru", {}, { "ジャーナル" } }, // the long vowel left out, and another letter too wrong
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

TEST(ForgivingSearch, RanksByStrengthBelowWhatBeginsWithTheQuery)
{
    struct Item {
        std::string name;
        std::int64_t launch_count = 0;
    };
    struct Case {
        std::string query;
        std::vector<Item> items; // in listing order
        std::vector<std::string> listed; // best first, the page's default limit of 8
    };
    // Eight names that hold "f", "a" and "i" in order (30 each), some more used than a file manager.
    const std::vector<Item> weak_fai
        = { { "Fax Image Reader", 9 }, { "Family Tree", 4 }, { "Flash Archive", 2 }, { "Foto Mail" },
              { "Font Manager Plugin" }, { "Fraction Calc" }, { "File Manager Lite" }, { "Firefox Addons Kit" } };
    auto with_files = weak_fai;
    with_files.push_back({ "ファイル" });
    const Case cases[] = {
        // A romaji name's beginning ranks as a plain beginning would, above weak plain matches.
        { "fai", with_files,
            { "ファイル", "Fax Image Reader", "Family Tree", "Flash Archive", "Foto Mail", "Font Manager Plugin",
                "Fraction Calc", "File Manager Lite" } },
        { "fair", with_files, { "ファイル", "Fax Image Reader", "Family Tree", "Firefox Addons Kit" } }, // "fir"
        { "fairu", with_files, { "ファイル" } },
        { "kuromu", { { "Chrome Remote", 30 }, { "クローム" } }, { "クローム" } },
        // Kana typed in another form: メモ帳 begins with them, めだかも holds them with gaps.
        { "めも", { { "めだかも", 5 }, { "メモ帳" } }, { "メモ帳", "めだかも" } },
        // A plain beginning stays first at the same score; a plain match inside a name ranks below.
        { "kuro", { { "Nekuro Player" }, { "クローム" }, { "Kurosawa Tools" } },
            { "Kurosawa Tools", "クローム", "Nekuro Player" } },
        // However much used, a forgiving match ranks after every plain one that begins with the
        // query, and after the weaker plain ones ranked above those; below them, by score.
        { "code", { { "Code Review", 1 }, { "ｃｏｄｅ", 1000 }, { "Decode Kit", 2000 }, { "Codec" } },
            { "Decode Kit", "Code Review", "Codec", "ｃｏｄｅ" } },
        { "code", { { "ｃｏｄｅ", 1000 }, { "Codec" }, { "Decode Kit" }, { "Cdoe Tools", 3 } },
            { "Codec", "ｃｏｄｅ", "Decode Kit", "Cdoe Tools" } },
        // A slip of the finger is the lowest rung: it ranks below a plain match with gaps, unless
        // used far more.
        { "chrome", { { "Crhome Beta" }, { "Crhome Dev", 100 }, { "Super Chrome" }, { "Cheap Remote Menu" } },
            { "Crhome Dev", "Super Chrome", "Cheap Remote Menu", "Crhome Beta" } },
    };
    for (const auto& [query, catalogue, listed] : cases) {
        std::vector<AppRecord> records;
        for (const auto& [name, launch_count] : catalogue) {
            records.push_back(named(name));
            records.back().launch_count = launch_count;
        }
        const SearchableItems items(records);
        EXPECT_EQ(names_of(list_for_query(items, query, kNow, 8)), listed) << query;
    }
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

// The plain ranking as a stable sort over every item, independent of the searchable catalogue, and
// which of its entries begin with the query or are it.
struct PlainRanking {
    std::vector<ScoredPosition> entries;
    std::set<std::size_t> strong;
};

PlainRanking plain_ranking(const std::vector<AppRecord>& records, const std::string& text)
{
    PlainRanking ranking;
    for (std::size_t position = 0; position < records.size(); ++position) {
        const auto& record = records[position];
        std::vector<std::string> tags;
        for (const auto& tag : record.tags)
            tags.push_back(lower_case(tag));
        const std::string name = lower_case(record.name);
        double score = name_match_score(name, text) + tag_match_bonus(tags, text);
        if (score == 0)
            continue;
        score += frequency_bonus(record.launch_count) + recency_bonus(record.last_launched, kNow);
        if (score > 0) {
            ranking.entries.push_back({ score, position });
            if (name.starts_with(text))
                ranking.strong.insert(position);
        }
    }
    std::ranges::stable_sort(ranking.entries, [](const auto& a, const auto& b) { return a.score > b.score; });
    return ranking;
}

TEST(ForgivingSearch, KeepsThePlainRankingAndRanksTheRestByStrength)
{
    // Pieces in every form the forgiving look folds, so that both looks find plenty.
    const char* const pieces[] = { "Chrome", "chr", "Code", "co", "Fire", "fox", "Py", "thon", " ", "-", "ー",
        "ブラウザ", "ぶらうざ", "ﾌﾞﾗｳｻﾞ", "クローム", "くろ", "ｸﾛｰﾑ", "ＶＳ", "Ｃｏ", "ｃ", "メモ", "ka", "kuro", "n",
        "ナ", "ン", "ア", "Ελλ", "ΟΔΟΣ", "é", "帳", "mu", "ム" };
    std::mt19937 random(20261216);
    const auto pick = [&] { return std::string(pieces[random() % std::size(pieces)]); };
    const auto text_of = [&](int most) {
        std::string text;
        for (int count = 1 + static_cast<int>(random() % most); count > 0; --count)
            text += pick();
        return text;
    };

    // Each side of the rule must come up: forgiven entries above weaker plain ones, and forgiven
    // entries held below a plain beginning that scores less.
    std::size_t above_plain = 0;
    std::size_t held_back = 0;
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
            const auto plain = plain_ranking(records, *text);
            const std::size_t limit = random() % 12;

            const auto all = items.search(*text, kNow, records.size() + 1);
            const auto found = items.search(*text, kNow, limit);

            SCOPED_TRACE("query " + *text + ", limit " + std::to_string(limit));
            // A cut is taken after ranking, whatever the search skipped to get there.
            ASSERT_EQ(found,
                std::vector(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(limit, all.size()))));

            // Every plain entry, with its score and in its order.
            std::vector<ScoredPosition> plain_listed;
            std::ranges::copy_if(
                all, std::back_inserter(plain_listed), [](const auto& entry) { return !entry.forgiven; });
            ASSERT_EQ(plain_listed, plain.entries);

            std::set<std::size_t> seen;
            for (const auto& entry : all)
                EXPECT_TRUE(seen.insert(entry.position).second) << "listed twice: " << entry.position;
            const auto last_strong = std::ranges::find_if(all.rbegin(), all.rend(),
                [&](const auto& entry) { return !entry.forgiven && plain.strong.contains(entry.position); });
            const auto below_strong = static_cast<std::size_t>(all.rend() - last_strong);
            double lowest_strong = std::numeric_limits<double>::infinity();
            for (std::size_t at = 0; at < all.size(); ++at) {
                const auto& entry = all[at];
                if (!entry.forgiven) {
                    if (plain.strong.contains(entry.position))
                        lowest_strong = std::min(lowest_strong, entry.score);
                    continue;
                }
                EXPECT_GE(at, below_strong) << "a forgiven entry above a plain beginning";
                EXPECT_GT(entry.score, 0);
                held_back += entry.score > lowest_strong ? 1 : 0;
                // Below the plain beginnings, scores never rise, and a plain entry leads a tie.
                if (at + 1 < all.size()) {
                    const auto& next = all[at + 1];
                    EXPECT_GE(entry.score, next.score) << at;
                    if (!next.forgiven) {
                        EXPECT_GT(entry.score, next.score) << at;
                        ++above_plain;
                    }
                }
                if (at > below_strong) {
                    EXPECT_GE(all[at - 1].score, entry.score) << at;
                }
            }
        }
    }
    EXPECT_GT(above_plain, 200u);
    EXPECT_GT(held_back, 50u);
}

} // namespace
} // namespace quill::listing
