#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/ucasemap.h>

#include "core/text/unicode_case.h"
#include "core/text/utf8.h"

namespace quill {
namespace {

// ICU's full lower-casing in the root locale: what lower_case() replaced, kept here as the reference.
std::string icu_lower_case(const std::string& utf8)
{
    static UCaseMap* const map = [] {
        UErrorCode status = U_ZERO_ERROR;
        return ucasemap_open("", 0, &status); // the root locale; never closed, as the test ends with it
    }();
    if (map == nullptr) {
        ADD_FAILURE() << "ICU cannot open the root locale's case map";
        return {};
    }
    UErrorCode status = U_ZERO_ERROR;
    std::string lowered(utf8.size() * 3 + 16, '\0');
    auto length = ucasemap_utf8ToLower(map, lowered.data(), static_cast<int32_t>(lowered.size()), utf8.data(),
        static_cast<int32_t>(utf8.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    lowered.resize(static_cast<std::size_t>(length));
    return lowered;
}

std::string utf8_of(char32_t code_point)
{
    std::string text;
    append_utf8(text, code_point);
    return text;
}

TEST(LowerCaseMatchesIcu, EveryCodePointAloneAndAfterACasedLetter)
{
    std::vector<std::string> differences;
    for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
        if (code_point >= 0xD800 && code_point <= 0xDFFF)
            continue; // not scalar values: UTF-8 cannot carry them
        // Alone, and between letters, so that context-dependent mappings see both kinds of neighbour.
        for (const auto& text : { utf8_of(code_point), "A" + utf8_of(code_point) + "b" }) {
            if (lower_case(text) != icu_lower_case(text) && differences.size() < 20)
                differences.push_back(text);
        }
    }
    EXPECT_TRUE(differences.empty()) << differences.size() << " differ, first: " << differences.front();
}

TEST(LowerCaseMatchesIcu, WordsOfManyScripts)
{
    const char* const texts[] = {
        "ΟΔΟΣ ΟΔΟΣ. ΣΑΣ Σ", // final sigma at word ends, a lone sigma stays medial
        "ΑΣ'Α ΑΣ' ΑΣ\u0301 ΑΣ\u0345Α ΑΣ\u00ADΑ", // case-ignorable characters between sigma and letters
        "'Σ 1Σ ΑΣ1 Α\u0301Σ", // no cased letter before, a digit after, an accent before
        "ΌΣΟΙ ΈΧΟΥΝ ΑΎΡΙΟ ΤΑΞΊΔΙ", "İSTANBUL İi Iı",
        "ﬃ ﬁ ﬀ ﬆ ǅ ǈ ǋ ǲ ẞ", // ligatures and title-case digraphs
        "МОСКВА ЁЖ ЇЖАК Ґ", "ԵՐԵՎԱՆ և ﬓ",
        "\U00010414\U0001042F\U00010445\U00010428\U00010449\U0001042F\U0001043B", // Deseret
        "ＡＢＣ Ⅻ ⓐⒶ 𝐀", // fullwidth, Roman numerals, circled letters, mathematical bold (no mapping)
        "Ꭰ ꭰ Ⰰ Ა", // Cherokee, Glagolitic, Georgian Mtavruli
    };
    for (const std::string text : texts)
        EXPECT_EQ(lower_case(text), icu_lower_case(text)) << text;
}

TEST(LowerCaseMatchesIcu, SigmaInEveryShortContext)
{
    // Cased letters, case-ignorable marks (one of them also cased), and characters that are neither.
    const char* const neighbours[] = { "", "Α", "a", "'", "\u0301", "\u0345", "\u00AD", " ", "1", "Σ", "\U0001F600" };
    for (const char* first : neighbours) {
        for (const char* second : neighbours) {
            for (const char* third : neighbours) {
                for (const char* fourth : neighbours) {
                    std::string text = std::string(first) + second + "Σ" + third + fourth;
                    EXPECT_EQ(lower_case(text), icu_lower_case(text)) << text;
                }
            }
        }
    }
}

} // namespace
} // namespace quill
