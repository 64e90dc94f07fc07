#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/text/kana_fold.h"
#include "core/text/loose_kana.h"
#include "core/text/romaji.h"

namespace quill {

void PrintTo(const KanaReading& reading, std::ostream* out)
{
    *out << reading.kana << (reading.complete ? "" : "…");
}

namespace {

TEST(KanaFold, WidthAndKanaFormsOfTheSameTextFoldAlike)
{
    struct Case {
        std::string text;
        std::string folded;
    };
    const Case cases[] = {
        { "ＶＳＣｏｄｅ！", "VSCode!" }, // full-width ASCII; case is not the fold's business
        { "全角\u3000スペース", "全角 スペエス" }, // the ideographic space
        { "ｶﾞｲﾄﾞ ﾊﾟｿｺﾝ ｳﾞｧ", "ガイド パソコン ヴァ" }, // half-width letters with their marks joined
        { "ｯｬｧ｡｢｣､･", "ッャァ。「」、・" },
        { "ぶらうざ ゝゞ", "ブラウザ ヽヾ" }, // hiragana and their iteration marks
        { "か\u3099は\u309Aう\u3099", "ガパヴ" }, // decomposed voiced and semi-voiced marks
        { "a\u3099 ﾞ ﾝﾞ", "a\u3099 \u3099 ン\u3099" }, // a mark with nothing to join stays a mark
        { "クローム ｸﾛｰﾑ くろーむ", "クロオム クロオム クロオム" }, // a long vowel is its kana's vowel
        { "キャー ソーー", "キャア ソオオ" },
        { "ー ンー ッー Wi-Fi 1ー", "ー ンー ッー Wi-Fi 1ー" }, // no vowel to lengthen
        { "設定 Ελληνικά café", "設定 Ελληνικά café" }, // other text is kept
        { "\xff\xe3\x82", "\xff\xe3\x82" }, // and so are ill-formed bytes
        { "", "" },
    };
    for (const auto& [text, folded] : cases)
        EXPECT_EQ(fold_kana_and_width(text), folded) << text;
}

TEST(LongVowels, TypedOrNotTheyLeaveTheSameText)
{
    struct Case {
        std::string folded;
        std::string kept;
    };
    const Case cases[] = {
        { "クロオム", "クロム" },
        { "コンピュウタア", "コンピュタ" },
        { "トウキョウ", "トキョ" }, // ou is a long o
        { "キャア ソオオ", "キャ ソ" }, // after a small letter; a third vowel is long as well
        { "オオサカ イイエ", "オサカ イエ" },
        { "カイ メイン カウ ファイル", "カイ メイン カウ ファイル" }, // other vowels stay, "ei" among them
        { "アア ンア ッア ァア", "ア ンア ッア ァ" }, // no vowel before ン and ッ; a small one has one
        { "カ ア kaa 設定", "カ ア kaa 設定" }, // a space between; and other text is kept
        { "ヒヅケ ハナヂ ツヅウ", "ヒズケ ハナジ ツズ" }, // ヂ and ヅ as they sound, long vowels after them too
        { "\xffア\xe3アア", "\xffア\xe3ア" }, // ill-formed bytes too
        { "", "" },
    };
    for (const auto& [folded, kept] : cases)
        EXPECT_EQ(loose_kana(folded), kept) << folded;
}

TEST(Romaji, ReadsTheSpellingsInputMethodsAccept)
{
    struct Case {
        std::string letters;
        std::vector<KanaReading> readings; // sorted by kana
    };
    const auto complete = [](std::string kana) { return KanaReading { std::move(kana), true }; };
    const auto begun = [](std::string kana) { return KanaReading { std::move(kana), false }; };
    const Case cases[] = {
        { "kuro-mu", { complete("クロオム") } }, // folded like a name: the long-vowel mark is spelt out
        { "kuroomu", { complete("クロオム") } }, { "shisi", { complete("シシ") } }, { "tsutu", { complete("ツツ") } },
        { "chiti", { complete("チチ") } }, { "fuhu", { complete("フフ") } }, { "jizi", { complete("ジジ") } },
        { "shasya", { complete("シャシャ") } }, { "kitte", { complete("キッテ") } },
        { "matcha", { complete("マッチャ") } }, // small tsu
        { "kanai", { complete("カナイ") } }, { "kan'ai", { complete("カンアイ") } }, // n before a vowel
        { "kanpai", { complete("カンパイ") } }, { "shinbunshi", { complete("シンブンシ") } },
        { "konnichiha", { complete("コンイチハ"), complete("コンニチハ") } }, // input methods differ on "nni"
        { "kur", // part-way through a syllable: every syllable it can still become
            { begun("クッ"), begun("クラ"), begun("クリ"), begun("クル"), begun("クレ"), begun("クロ") } },
        { "kan", { begun("カナ"), begun("カニ"), begun("カヌ"), begun("カネ"), begun("カノ"), complete("カン") } },
        { "sh", { begun("シ") } }, { "ky", { begun("キェ"), begun("キャ"), begun("キュ"), begun("キョ") } },
        { "pyhton", {} }, { "q", {} }, { "abc1", {} }, { "-", {} }, { "ka ki", {} }, { "", {} }, // not romaji
    };
    for (const auto& [letters, readings] : cases)
        EXPECT_EQ(romaji_readings(letters), readings) << letters;
}

} // namespace
} // namespace quill
