#include <gtest/gtest.h>

#include "core/trigger/key_character.h"

namespace quill {
namespace {

TEST(KeyCharacters, LettersNameTheirUnshiftedCharacterFirstOtherCharactersThemselves)
{
    struct Case {
        const char* key;
        std::vector<char32_t> characters;
    };
    for (const auto& [key, characters] : {
             Case { "A", { U'a', U'A' } }, Case { "\xC3\x84", { U'\u00E4', U'\u00C4' } }, // Ä
             Case { "\xE1\xBA\x9E", { U'\u00DF', U'\u1E9E' } }, // capital sharp s
             Case { "\xD0\x96", { U'\u0436', U'\u0416' } }, // Cyrillic Zhe
             Case { "\xC3\xA4", { U'\u00E4' } }, // ä: already the unshifted form
             Case { "\xC4\xB0", { U'\u0130' } }, // İ: its lower case is two characters
             Case { "!", { U'!' } }, Case { "@", { U'@' } }, Case { "^", { U'^' } }, Case { ":", { U':' } },
             Case { "+", { U'+' } }, Case { "1", { U'1' } },
             Case { "\xE3\x83\xBC", { U'\u30FC' } }, // ー, a plain key on Japanese keyboards
             Case { "Space", {} }, Case { "F5", {} }, Case { "ArrowUp", {} }, Case { "", {} },
             Case { "\xC3", {} }, // a cut-off character
         }) {
        EXPECT_EQ(key_characters(key), characters) << key;
    }
}

} // namespace
} // namespace quill
