#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/kanji_readings.h"
#include "core/text/loose_kana.h"

namespace quill {
namespace {

// Word starts are shown as "|" to keep the table readable.
std::vector<std::string> readings_of(std::string_view name, std::size_t limit = 8)
{
    auto readings = kanji_readings(name, limit);
    for (auto& reading : readings)
        std::ranges::replace(reading, kReadingWordMark, '|');
    return readings;
}

TEST(KanjiReadings, ReadsWordsAndKanjiAloneWithTheSoundChangesOfACompound)
{
    struct Case {
        std::string name;
        std::string reading; // among the readings
    };
    const Case cases[] = {
        { "電卓", "デンタク" }, // a word of the dictionary
        { "拡大鏡", "カクダイキョウ" }, // the longest word, not 拡大 and then 鏡
        { "メモ帳", "メモ|チョウ" }, // kana as they are, the kanji read alone
        { "ファイル名を指定して実行", "ファイル|メイヲ|シテイシテ|ジッコウ" },
        { "日本語入力設定", "ニホンゴ|ニュウリョク|セッテイ" },
        { "ディスク使用量アナライザー", "ディスク|シヨウ|リョウ|アナライザア" },
        { "学館", "ガッ|カン" }, // no such word: ku before k doubles
        { "ごみ箱", "ゴミ|バコ" }, // the second element voiced
        { "ごみ皿", "ゴミ|ザラ" }, { "google 日本語", "google |ニホンゴ" },
        { "ﾒﾓ帳", "メモ|チョウ" }, // folded as names are
        { "リモート デスクトップ接続", "リモオト |デスクトップ|セツゾク" }, // words after a space too
    };
    for (const auto& [name, reading] : cases) {
        const auto readings = readings_of(name);
        EXPECT_NE(std::ranges::find(readings, reading), readings.end())
            << name << " should read " << reading << ", got " << ::testing::PrintToString(readings);
    }
}

TEST(KanjiReadings, NoneWithoutKanjiAndNeverMoreThanAsked)
{
    EXPECT_TRUE(readings_of("メモ").empty());
    EXPECT_TRUE(readings_of("Microsoft Edge").empty());
    EXPECT_TRUE(readings_of("電卓", 0).empty());
    // Five kanji no word covers, each with several readings: dozens of ways, a few kept, all distinct.
    const auto readings = readings_of("名表鏡帳箱", 8);
    EXPECT_EQ(readings.size(), 8U);
    auto sorted = readings;
    std::ranges::sort(sorted);
    EXPECT_EQ(std::ranges::unique(sorted).begin(), sorted.end());
    EXPECT_EQ(readings_of("名表鏡帳箱", 3).size(), 3U);
}

TEST(KanjiReadings, LongVowelsLeftOutWordByWord)
{
    EXPECT_EQ(loose_kana("ニュウ\x1fリョク"), "ニュ\x1fリョク");
    EXPECT_EQ(loose_kana("トウ\x1fキョウ"), "ト\x1fキョ");
    // Across a word start the vowels belong to two words and both stay.
    EXPECT_EQ(loose_kana("アオ\x1fウメ"), "アオ\x1fウメ");
    EXPECT_EQ(without_word_marks("ニュウ\x1fリョク"), "ニュウリョク");
}

} // namespace
} // namespace quill
