#include "core/text/romaji.h"

#include <algorithm>
#include <array>

#include "core/text/kana_fold.h"

namespace quill {

namespace {

struct Syllable {
    std::string_view letters;
    std::string_view kana;
};

// Every spelling the common input methods accept for a syllable, in katakana. The syllabic n, the
// small tsu of a doubled consonant and the long-vowel dash are read by the parser itself.
constexpr Syllable kSyllables[] = {
    { "a", "ア" },
    { "i", "イ" },
    { "u", "ウ" },
    { "e", "エ" },
    { "o", "オ" },
    { "ka", "カ" },
    { "ki", "キ" },
    { "ku", "ク" },
    { "ke", "ケ" },
    { "ko", "コ" },
    { "kya", "キャ" },
    { "kyu", "キュ" },
    { "kye", "キェ" },
    { "kyo", "キョ" },
    { "ca", "カ" },
    { "cu", "ク" },
    { "co", "コ" },
    { "ci", "シ" },
    { "ce", "セ" },
    { "ga", "ガ" },
    { "gi", "ギ" },
    { "gu", "グ" },
    { "ge", "ゲ" },
    { "go", "ゴ" },
    { "gya", "ギャ" },
    { "gyu", "ギュ" },
    { "gye", "ギェ" },
    { "gyo", "ギョ" },
    { "sa", "サ" },
    { "si", "シ" },
    { "shi", "シ" },
    { "su", "ス" },
    { "se", "セ" },
    { "so", "ソ" },
    { "sha", "シャ" },
    { "shu", "シュ" },
    { "she", "シェ" },
    { "sho", "ショ" },
    { "sya", "シャ" },
    { "syu", "シュ" },
    { "sye", "シェ" },
    { "syo", "ショ" },
    { "za", "ザ" },
    { "zi", "ジ" },
    { "ji", "ジ" },
    { "zu", "ズ" },
    { "ze", "ゼ" },
    { "zo", "ゾ" },
    { "ja", "ジャ" },
    { "ju", "ジュ" },
    { "je", "ジェ" },
    { "jo", "ジョ" },
    { "zya", "ジャ" },
    { "zyu", "ジュ" },
    { "zye", "ジェ" },
    { "zyo", "ジョ" },
    { "jya", "ジャ" },
    { "jyu", "ジュ" },
    { "jye", "ジェ" },
    { "jyo", "ジョ" },
    { "ta", "タ" },
    { "ti", "チ" },
    { "chi", "チ" },
    { "tu", "ツ" },
    { "tsu", "ツ" },
    { "te", "テ" },
    { "to", "ト" },
    { "cha", "チャ" },
    { "chu", "チュ" },
    { "che", "チェ" },
    { "cho", "チョ" },
    { "tya", "チャ" },
    { "tyu", "チュ" },
    { "tye", "チェ" },
    { "tyo", "チョ" },
    { "cya", "チャ" },
    { "cyu", "チュ" },
    { "cye", "チェ" },
    { "cyo", "チョ" },
    { "tsa", "ツァ" },
    { "tsi", "ツィ" },
    { "tse", "ツェ" },
    { "tso", "ツォ" },
    { "thi", "ティ" },
    { "thu", "テュ" },
    { "dhi", "ディ" },
    { "dhu", "デュ" },
    { "twu", "トゥ" },
    { "dwu", "ドゥ" },
    { "da", "ダ" },
    { "di", "ヂ" },
    { "du", "ヅ" },
    { "de", "デ" },
    { "do", "ド" },
    { "dya", "ヂャ" },
    { "dyu", "ヂュ" },
    { "dye", "ヂェ" },
    { "dyo", "ヂョ" },
    { "na", "ナ" },
    { "ni", "ニ" },
    { "nu", "ヌ" },
    { "ne", "ネ" },
    { "no", "ノ" },
    { "nya", "ニャ" },
    { "nyu", "ニュ" },
    { "nye", "ニェ" },
    { "nyo", "ニョ" },
    { "ha", "ハ" },
    { "hi", "ヒ" },
    { "hu", "フ" },
    { "fu", "フ" },
    { "he", "ヘ" },
    { "ho", "ホ" },
    { "hya", "ヒャ" },
    { "hyu", "ヒュ" },
    { "hye", "ヒェ" },
    { "hyo", "ヒョ" },
    { "fa", "ファ" },
    { "fi", "フィ" },
    { "fe", "フェ" },
    { "fo", "フォ" },
    { "fyu", "フュ" },
    { "ba", "バ" },
    { "bi", "ビ" },
    { "bu", "ブ" },
    { "be", "ベ" },
    { "bo", "ボ" },
    { "bya", "ビャ" },
    { "byu", "ビュ" },
    { "bye", "ビェ" },
    { "byo", "ビョ" },
    { "pa", "パ" },
    { "pi", "ピ" },
    { "pu", "プ" },
    { "pe", "ペ" },
    { "po", "ポ" },
    { "pya", "ピャ" },
    { "pyu", "ピュ" },
    { "pye", "ピェ" },
    { "pyo", "ピョ" },
    { "ma", "マ" },
    { "mi", "ミ" },
    { "mu", "ム" },
    { "me", "メ" },
    { "mo", "モ" },
    { "mya", "ミャ" },
    { "myu", "ミュ" },
    { "mye", "ミェ" },
    { "myo", "ミョ" },
    { "ya", "ヤ" },
    { "yu", "ユ" },
    { "ye", "イェ" },
    { "yo", "ヨ" },
    { "ra", "ラ" },
    { "ri", "リ" },
    { "ru", "ル" },
    { "re", "レ" },
    { "ro", "ロ" },
    { "rya", "リャ" },
    { "ryu", "リュ" },
    { "rye", "リェ" },
    { "ryo", "リョ" },
    { "wa", "ワ" },
    { "wi", "ウィ" },
    { "we", "ウェ" },
    { "wo", "ヲ" },
    { "va", "ヴァ" },
    { "vi", "ヴィ" },
    { "vu", "ヴ" },
    { "ve", "ヴェ" },
    { "vo", "ヴォ" },
    { "xa", "ァ" },
    { "xi", "ィ" },
    { "xu", "ゥ" },
    { "xe", "ェ" },
    { "xo", "ォ" },
    { "la", "ァ" },
    { "li", "ィ" },
    { "lu", "ゥ" },
    { "le", "ェ" },
    { "lo", "ォ" },
    { "xya", "ャ" },
    { "xyu", "ュ" },
    { "xyo", "ョ" },
    { "lya", "ャ" },
    { "lyu", "ュ" },
    { "lyo", "ョ" },
    { "xtu", "ッ" },
    { "ltu", "ッ" },
    { "xtsu", "ッ" },
    { "ltsu", "ッ" },
    { "xwa", "ヮ" },
    { "lwa", "ヮ" },
};

constexpr std::string_view kSyllabicN = "ン";
constexpr std::string_view kSmallTsu = "ッ";
constexpr std::string_view kLongVowelMarkText = "ー";

// A query's letters rarely allow more than a handful of readings; past this many the rest are not
// worth their cost in every search.
constexpr std::size_t kMostReadings = 16;

bool is_vowel(char letter)
{
    return letter == 'a' || letter == 'i' || letter == 'u' || letter == 'e' || letter == 'o';
}

bool is_consonant(char letter)
{
    return letter >= 'a' && letter <= 'z' && !is_vowel(letter);
}

// The longest spelling at the front of `rest`.
const Syllable* longest_syllable(std::string_view rest)
{
    const Syllable* best = nullptr;
    for (const auto& syllable : kSyllables) {
        if (rest.starts_with(syllable.letters) && (best == nullptr || syllable.letters.size() > best->letters.size()))
            best = &syllable;
    }
    return best;
}

// The kana that letters left at the end, part of a spelling, can still become: the shortest ones
// only, since "キ" already stands for "キャ" as well.
std::vector<std::string> syllables_begun_by(std::string_view letters)
{
    std::vector<std::string> begun;
    for (const auto& syllable : kSyllables) {
        if (syllable.letters.size() > letters.size() && syllable.letters.starts_with(letters))
            begun.emplace_back(syllable.kana);
    }
    // A lone consonant may also be the first of a doubled one.
    if (!begun.empty() && letters != "n" && letters.size() == 1 && is_consonant(letters[0]))
        begun.emplace_back(kSmallTsu);
    std::ranges::sort(begun);
    begun.erase(std::unique(begun.begin(), begun.end()), begun.end());
    std::vector<std::string> shortest;
    for (const auto& kana : begun) {
        const bool covered = std::ranges::any_of(
            begun, [&](const std::string& shorter) { return shorter != kana && kana.starts_with(shorter); });
        if (!covered)
            shortest.push_back(kana);
    }
    return shortest;
}

class RomajiParser {
public:
    std::vector<KanaReading> readings;

    // Reads `rest` after the kana read so far, branching where the letters allow two readings.
    void read(std::string_view rest, std::string kana)
    {
        while (!rest.empty()) {
            if (readings.size() >= kMostReadings)
                return;
            const char letter = rest[0];
            const char next = rest.size() > 1 ? rest[1] : '\0';
            if (rest == "n") {
                // A final n is the syllabic n as typed, or the start of the na row.
                readings.push_back({ fold_kana_and_width(kana + std::string(kSyllabicN)), true });
                read_unfinished(rest, kana);
                return;
            }
            if (letter == '-') {
                kana += kLongVowelMarkText;
                rest.remove_prefix(1);
            } else if (letter == 'n' && next == '\'') {
                kana += kSyllabicN;
                rest.remove_prefix(2);
            } else if (letter == 'n' && next == 'n') {
                // Input methods differ on "nna": n then a, or n then na. Both are what was meant somewhere.
                const char after = rest.size() > 2 ? rest[2] : '\0';
                if (is_vowel(after) || after == 'y')
                    read(rest.substr(1), kana + std::string(kSyllabicN));
                kana += kSyllabicN;
                rest.remove_prefix(2);
            } else if (letter == 'n' && next != '\0' && !is_vowel(next) && next != 'y') {
                kana += kSyllabicN;
                rest.remove_prefix(1);
            } else if (is_consonant(letter) && letter != 'n'
                && (next == letter || (letter == 't' && rest.starts_with("tch")))) {
                kana += kSmallTsu;
                rest.remove_prefix(1);
            } else if (const auto* syllable = longest_syllable(rest)) {
                kana += syllable->kana;
                rest.remove_prefix(syllable->letters.size());
            } else {
                read_unfinished(rest, kana);
                return;
            }
        }
        readings.push_back({ fold_kana_and_width(kana), true });
    }

private:
    void read_unfinished(std::string_view rest, const std::string& kana)
    {
        for (const auto& begun : syllables_begun_by(rest)) {
            if (readings.size() >= kMostReadings)
                return;
            readings.push_back({ fold_kana_and_width(kana + begun), false });
        }
    }
};

} // namespace

std::vector<KanaReading> romaji_readings(std::string_view lowered)
{
    // Letters, long-vowel dashes and the apostrophe of "n'" only; anything else is no romaji. A
    // dash on its own is not either.
    const bool romaji_only = std::ranges::all_of(
        lowered, [](char byte) { return (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '\''; });
    if (!romaji_only || !std::ranges::any_of(lowered, [](char byte) { return byte >= 'a' && byte <= 'z'; }))
        return {};
    RomajiParser parser;
    parser.read(lowered, {});
    auto& readings = parser.readings;
    std::ranges::sort(readings, [](const auto& a, const auto& b) { return a.kana < b.kana; });
    readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
    return std::move(readings);
}

} // namespace quill
