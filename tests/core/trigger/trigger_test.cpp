/*
 * These tests check parse_key_combination and its canonical text, then apply_hotkey against a
 * FakePlatform. A single-key text picks the double-tap key and clears combination_active. A
 * combination registers a shortcut whose press calls the given callback. A failure comes back as
 * an error whose kind tells a bad text, a refusal and a taken shortcut apart. The tests read the
 * fake's recorded calls and failure switches to see what apply_hotkey asked of the platform.
 */
#include <gtest/gtest.h>

#include "core/trigger/key_combination.h"
#include "core/trigger/trigger.h"
#include "platform/fake/fake_platform.h"

namespace quill {
namespace {

TEST(KeyCombination, ReadsThePageTextsAndCommonSpellings)
{
    struct Case {
        const char* text;
        const char* canonical;
    };
    for (auto [text, canonical] : {
             Case { "Ctrl+Alt+Space", "Ctrl+Alt+Space" },
             Case { "Ctrl+Shift+K", "Ctrl+Shift+K" },
             Case { "Alt+Space", "Alt+Space" },
             Case { "Ctrl+Return", "Ctrl+Return" },
             Case { "ctrl+enter", "Ctrl+Return" },
             Case { "Control+k", "Ctrl+K" },
             Case { "Shift+Alt+Ctrl+F12", "Ctrl+Alt+Shift+F12" },
             Case { "Ctrl+ArrowUp", "Ctrl+ArrowUp" },
             Case { "Ctrl++", "Ctrl++" },
             Case { "Alt+Ä", "Alt+Ä" },
             Case { "Super+Tab", "Super+Tab" },
         }) {
        auto parsed = parse_key_combination(text);
        ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error();
        EXPECT_EQ(key_combination_text(*parsed), canonical) << text;
    }
}

TEST(KeyCombination, RejectsMalformedTexts)
{
    // In order these are rejected for: no key, no modifier, an unknown key, a modifier last, a
    // repeated modifier, an extra key after +, F25 and F0 (while F12 reads), two letters, and a
    // space as the key.
    for (const char* text : { "Ctrl+", "+K", "Ctrl+Foo", "K+Ctrl", "Ctrl+Ctrl+K", "Ctrl++K", "Ctrl+F25", "Ctrl+F0",
             "Ctrl+AB", "Ctrl+ +K" }) {
        EXPECT_FALSE(parse_key_combination(text).has_value()) << text;
    }
}

TEST(ApplyHotkey, SingleKeyTextsSelectTheDoubleTapKey)
{
    FakePlatform platform;
    struct Case {
        const char* text;
        DoubleTapKey key;
    };
    // Unlike combinations, the lowercase "shift" does not select Shift. It and the empty text fall
    // back to Control.
    for (auto [text, key] : { Case { "Control", DoubleTapKey::Control }, Case { "Ctrl", DoubleTapKey::Control },
             Case { "", DoubleTapKey::Control }, Case { "shift", DoubleTapKey::Control },
             Case { "Shift", DoubleTapKey::Shift }, Case { "Alt", DoubleTapKey::Alt } }) {
        TriggerMode mode;
        // This is set first so the check below sees apply_hotkey clear it.
        mode.combination_active = true;
        ASSERT_TRUE(apply_hotkey(platform, mode, text, [] {}).has_value());
        EXPECT_EQ(mode.double_tap_key.load(), static_cast<std::uint8_t>(key)) << '"' << text << '"';
        EXPECT_FALSE(mode.combination_active.load());
    }
}

TEST(ApplyHotkey, CombinationReplacesTheRegisteredOneAndTriggersOnPress)
{
    FakePlatform platform;
    TriggerMode mode;
    int toggles = 0;
    ASSERT_TRUE(apply_hotkey(platform, mode, "Ctrl+Alt+Space", [&] { ++toggles; }).has_value());
    EXPECT_TRUE(mode.combination_active.load());
    platform.press_registered_shortcut();
    EXPECT_EQ(toggles, 1);

    // Choosing a single key must also drop the registered combination, so the second press reaches
    // no callback.
    ASSERT_TRUE(apply_hotkey(platform, mode, "Alt", [&] { ++toggles; }).has_value());
    platform.press_registered_shortcut();
    EXPECT_EQ(toggles, 1) << "switching to a single key leaves no combination";
    // There are two unregistrations across the two calls but only one registration, for the
    // combination.
    EXPECT_EQ(platform.calls().shortcuts_unregistered, 2);
    EXPECT_EQ(platform.calls().shortcuts_registered, std::vector<std::string> { "Ctrl+Alt+Space" });
}

TEST(ApplyHotkey, FailuresAreWrappedAndLeaveNoTrigger)
{
    FakePlatform platform;
    TriggerMode mode;
    auto invalid = apply_hotkey(platform, mode, "Ctrl+Nope", [] {});
    ASSERT_FALSE(invalid.has_value());
    EXPECT_EQ(invalid.error().text, "Invalid shortcut 'Ctrl+Nope': unknown key `Nope`");
    EXPECT_EQ(invalid.error().kind, TriggerFailureKind::Invalid);
    // A combination_active flag left true keeps double taps off even though no shortcut was
    // registered.
    EXPECT_TRUE(mode.combination_active.load()) << "double taps stay off after a broken combination";

    // This makes the fake refuse registration with this text, which the error then carries after
    // its prefix.
    platform.shortcut_failure = "already taken";
    auto taken = apply_hotkey(platform, mode, "Ctrl+K", [] {});
    ASSERT_FALSE(taken.has_value());
    EXPECT_EQ(taken.error().text, "Failed to register shortcut: already taken");
    EXPECT_EQ(taken.error().kind, TriggerFailureKind::Refused) << "the desktop did not say another program holds it";

    // With this flag the same refusal is reported as Taken instead of Refused.
    platform.shortcut_taken = true;
    EXPECT_EQ(apply_hotkey(platform, mode, "Ctrl+K", [] {}).error().kind, TriggerFailureKind::Taken);
}

} // namespace
} // namespace quill
