// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <string_view>

#include <gtest/gtest.h>

#include "platform/windows/virtual_key.h"

namespace quill::windows_desktop {
namespace {

// The test prefix types with the US layout: each character the settings page can record is the key
// that types it there, with the Shift that typing it needs.
TEST(KeyStrokes, EachRecordedCharacterIsTheKeyThatTypesItWithTheShiftItNeeds)
{
    struct Case {
        std::string_view key;
        std::uint32_t virtual_key;
        std::uint32_t modifiers;
    };
    const Case cases[] = {
        { "Space", VK_SPACE, 0 },
        { "F5", VK_F5, 0 },
        { "K", 'K', 0 },
        { "7", '7', 0 },
        { ";", VK_OEM_1, 0 },
        { ":", VK_OEM_1, MOD_SHIFT },
        { "!", '1', MOD_SHIFT },
        { "@", '2', MOD_SHIFT },
        { "~", VK_OEM_3, MOD_SHIFT },
        { "/", VK_OEM_2, 0 },
    };
    for (const auto& expected : cases) {
        auto stroke = key_stroke_for(expected.key);
        ASSERT_TRUE(stroke) << expected.key;
        EXPECT_EQ(stroke->virtual_key, expected.virtual_key) << expected.key;
        EXPECT_EQ(stroke->modifiers, expected.modifiers) << expected.key;
    }
    EXPECT_FALSE(key_stroke_for("\xF0\x9F\x98\x80")) << "no key types an emoji";
    EXPECT_FALSE(key_stroke_for("Nope"));
}

} // namespace
} // namespace quill::windows_desktop
