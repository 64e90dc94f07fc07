/*
 * Checks that SearchableItems, built from names alone, finds Japanese program names by how they
 * are read: typed romanisations in several spellings, hiragana, prefixes and upper case. kPrograms
 * pairs each name with the queries expected to find it. The first test requires at least 95
 * percent of all queries to put their program in the first three and prints every miss. The second
 * lists queries that must not find a given program. The third pins how readings rank against plain
 * Latin matches.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/listing/listing_records.h"
#include "core/listing/searchable_items.h"

namespace quill::listing {
namespace {

// Programs as Japanese Windows and Linux desktops name them, and what people type for them.
struct Program {
    // The name as the desktop lists it; named() also uses it as the id.
    const char* name;
    // Alternatives such as shi or si, tsu or tu, ou, oo or a dash for a long vowel, and dropped
    // long vowels are each expected to find the name.
    std::vector<const char*> queries;
};

// Some queries are shared by two programs, such as "google" and "nihongonyuuryoku", so a cut at
// three still leaves room for both to count.
const Program kPrograms[] = {
    { "電卓", { "dentaku", "dent", "den", "でんたく", "DENTAKU" } },
    { "メモ帳", { "memochou", "memotyou", "memocho", "memochoo", "めもちょう" } },
    { "設定", { "settei", "sett", "せってい" } },
    { "写真", { "shashin", "syasin", "sha", "しゃしん" } },
    { "付箋", { "fusen", "husen", "ふせん" } },
    { "端末", { "tanmatsu", "tanmatu", "tanma", "たんまつ" } },
    { "ペイント", { "peinto", "pein" } },
    { "エクスプローラー", { "ekusupuro-ra-", "ekusupurora" } },
    { "コントロール パネル", { "kontoro-ru", "kontororu" } },
    { "タスク マネージャー", { "tasuku", "mane-ja" } },
    { "コマンド プロンプト", { "komando", "puronputo" } },
    { "ファイル名を指定して実行", { "fairumei", "jikkou", "jikko", "sitei" } },
    { "ごみ箱", { "gomibako", "ごみばこ", "gomib" } },
    { "画像ビューアー", { "gazou", "gazo", "gazoubyu-a-", "がぞう" } },
    { "文字コード表", { "mojiko-dohyou", "mojikodohyo", "mojiko" } },
    { "拡大鏡", { "kakudaikyou", "kakudaikyo", "kakudai", "かくだいきょう" } },
    { "天気", { "tenki", "てんき" } },
    { "時計", { "tokei", "toke", "とけい" } },
    { "地図", { "chizu", "tizu", "ちず" } },
    { "カレンダー", { "karenda-", "karenda" } },
    { "ミュージック", { "myu-jikku", "myujikku" } },
    { "動画エディター", { "douga", "doga", "dougaedhita-", "どうが" } },
    { "テキスト エディター", { "tekisuto", "edhita" } },
    { "ディスク使用量アナライザー", { "dhisukushiyou", "shiyouryou", "siyouryo" } },
    { "ソフトウェア", { "sofutowea", "sofuto" } },
    { "システムモニター", { "shisutemumonita-", "sisutemu" } },
    { "端末エミュレータ", { "tanmatsuemyure-ta", "emyure-ta" } },
    { "日本語入力設定", { "nihongonyuuryoku", "nihongonyuryokusettei", "にほんごにゅうりょく" } },
    { "Microsoft Edge", { "edge", "micro" } },
    { "Google Chrome", { "chrome", "google" } },
    { "Google 日本語入力", { "nihongonyuuryoku", "google" } },
    { "音声レコーダー", { "onsei", "onseireko-da-", "おんせい" } },
    { "電話リンク", { "denwa", "denwarinku" } },
    { "リモート デスクトップ接続", { "rimo-to", "desukutoppusetsuzoku" } },
    { "映画 & テレビ", { "eiga", "えいが" } },
    { "ヘルプの表示", { "herupunohyouji", "hyouji", "hyoji" } },
    { "システム情報", { "shisutemujouhou", "jouhou", "zyouhou" } },
    { "計算機", { "keisanki", "keisan", "けいさんき" } },
    { "辞書ツール", { "jisho", "zisyo", "jishotsu-ru" } },
    { "音量調節", { "onryou", "onryouchousetsu", "onryochosetu" } },
    { "日付と時刻", { "hiduke", "hizuke", "ひずけ", "hiduketojikoku", "jikoku" } },
    { "文書ビューアー", { "bunsho", "bunsyo", "ぶんしょ" } },
    { "連絡先", { "renrakusaki", "renraku", "れんらく" } },
    { "壁紙", { "kabegami", "kabe", "かべがみ" } },
    { "電源管理", { "dengen", "dengenkanri", "kanri" } },
    { "印刷設定", { "insatsu", "insatu", "insatsusettei" } },
    { "言語サポート", { "gengo", "gengosapo-to" } },
    { "追加のドライバー", { "tsuika", "tuika", "ついか" } },
    { "ネットワーク接続", { "nettowa-ku", "setsuzoku", "setuzoku" } },
    { "画面キーボード", { "gamen", "gamenki-bo-do", "がめん" } },
    { "電子メール", { "denshi", "denshime-ru", "densime-ru" } },
    { "Microsoft 翻訳", { "honnya", "hon'yaku", "honnyaku" } },
    { "文字", { "moji", "もじ" } },
    { "フォント", { "fonto", "fon" } },
    { "スクリーンショット", { "sukuri-nshotto", "sukurinsyotto" } },
    { "音楽プレーヤー", { "ongaku", "ongakupure-ya-", "おんがく" } },
    { "写真ビューアー", { "shashinbyu-a-", "syasinbyua" } },
    { "ユーザーとグループ", { "yu-za-", "yuza" } },
    { "日本語入力", { "nihongo", "nihon", "にほんご" } },
    { "画面の録画", { "gamennorokuga", "rokuga" } },
    { "天気予報", { "tenkiyohou", "yohou", "tenkiyoho" } },
    { "地図帳", { "chizuchou", "tizutyou" } },
    { "時計と言語", { "tokeitogengo" } },
    { "個人用設定", { "kojinnyou", "kojin'you", "kojinnyousettei" } },
    { "LibreOffice 表計算", { "hyoukeisan", "hyokeisan" } },
    { "Firefox ウェブ・ブラウザ", { "firefox", "burauza" } },
};

TEST(ReadingSearch, FindsProgramsByHowTheirNamesAreRead)
{
    // Every program becomes one record in table order, with no tags, launches or other names.
    std::vector<AppRecord> records;
    for (const auto& program : kPrograms)
        records.push_back(named(program.name));
    // Keeps the 95 percent rule measured over a table of at least 60 programs.
    ASSERT_GE(records.size(), 60U);
    const SearchableItems items(records);

    // asked counts every query tried, found the ones whose program appears among the first three.
    int asked = 0;
    int found = 0;
    for (const auto& program : kPrograms) {
        for (const char* query : program.queries) {
            ++asked;
            // The limit of three cuts after ranking; only membership is checked below, not the
            // exact position.
            const auto names = names_of(list_for_query(items, std::string(query), kNow, 3));
            if (std::ranges::find(names, program.name) != names.end())
                ++found;
            else
                std::printf("not in the first three: \"%s\" for %s: %s\n", query, program.name,
                    ::testing::PrintToString(names).c_str());
        }
    }
    // The totals are printed even on success so the rate stays visible.
    std::printf("%d of %d queries found their program in the first three\n", found, asked);
    // Integer form of found / asked ≥ 0.95 with no division: 190 of 200 passes because 19000 ≥
    // 19000, while 189 of 200 fails.
    EXPECT_GE(found * 100, asked * 95);
}

TEST(ReadingSearch, FindsNothingForReadingsThatAreNotTyped)
{
    std::vector<AppRecord> records;
    for (const auto& program : kPrograms)
        records.push_back(named(program.name));
    const SearchableItems items(records);
    struct Case {
        const char* query;
        const char* not_found;
    };
    // The cases are readings with letters past their end, readings starting inside a word instead
    // of where one begins, and a kana reading followed by a kanji; each names one program that
    // must not be listed.
    const Case cases[] = {
        { "dentakux", "電卓" }, // more than the reading
        { "entaku", "電卓" }, // inside a word, not where one begins
        { "taku", "電卓" },
        { "ntaku", "電卓" },
        { "ettei", "設定" },
        { "kkou", "ファイル名を指定して実行" },
        { "ngonyuu", "日本語入力" },
        { "youryou", "ディスク使用量アナライザー" },
        { "tenkiyohoux", "天気予報" },
        { "denwx", "電話リンク" },
        { "しゃしんx", "写真" },
        { "かくだい鏡", "電卓" },
    };
    for (const auto& [query, not_found] : cases) {
        // Eight results are checked, a wider window than the first test's three, so a wrong match
        // cannot hide behind the cut.
        const auto names = names_of(list_for_query(items, std::string(query), kNow, 8));
        EXPECT_EQ(std::ranges::find(names, not_found), names.end())
            << query << " found " << not_found << " among " << ::testing::PrintToString(names);
    }
}

TEST(ReadingSearch, ReadingsClimbThePlainLadderBelowPlainBeginnings)
{
    // Listed weakest first, so that only the scores can put them in order.
    const SearchableItems items(
        { named("Windows 電卓"), named("my dentaku"), named("電卓ツール"), named("Dentaku Pro"), named("電卓") });
    // A plain beginning first; then the reading that is the query (100), the one that begins with
    // it (80), and at 50 the plain match inside a name before the reading at a later word.
    EXPECT_EQ(names_of(list_for_query(items, std::string("dentaku"), kNow, 8)),
        (std::vector<std::string> { "Dentaku Pro", "電卓", "電卓ツール", "my dentaku", "Windows 電卓" }));
    // The hiragana query matches neither Latin name, so only the three kanji names remain, in the
    // same order as for "dentaku".
    EXPECT_EQ(names_of(list_for_query(items, std::string("でんたく"), kNow, 8)),
        (std::vector<std::string> { "電卓", "電卓ツール", "Windows 電卓" }));
}

} // namespace
} // namespace quill::listing
