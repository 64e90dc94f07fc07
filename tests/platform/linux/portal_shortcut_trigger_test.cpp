/*
 * Tests portal_trigger_text, which turns a KeyCombination into the text a portal shortcut trigger
 * expects: modifier names in capitals (Super becomes LOGO), then the key's keysym name, joined by
 * "+". Keys with no keysym give an error value instead of text.
 */
#include <gtest/gtest.h>

#include "core/trigger/key_combination.h"
#include "platform/linux/portal_shortcut_trigger.h"

namespace quill::linux_desktop {
namespace {

TEST(PortalTrigger, NamesModifiersAndTheKeysKeysym)
{
    struct Case {
        const char* combination;
        const char* trigger;
    };
    // Key names are mapped to keysyms, not copied: ArrowUp becomes Up, PageDown becomes Next, and
    // a letter key K becomes lowercase k.
    for (const auto& c : {
             Case { "Ctrl+Alt+Space", "CTRL+ALT+space" },
             Case { "Ctrl+Shift+K", "CTRL+SHIFT+k" },
             Case { "Super+Return", "LOGO+Return" },
             Case { "Alt+F12", "ALT+F12" },
             Case { "Ctrl+ArrowUp", "CTRL+Up" },
             Case { "Ctrl+PageDown", "CTRL+Next" },
             Case { "Ctrl+Backspace", "CTRL+BackSpace" },
             Case { "Ctrl+7", "CTRL+7" },
             Case { "Ctrl+/", "CTRL+slash" },
             Case { "Alt+`", "ALT+grave" },
             Case { "Ctrl++", "CTRL+plus" },
         }) {
        // The combination goes through the same parser as a recorded one, so "Ctrl++" here has "+"
        // as its key.
        auto combination = parse_key_combination(c.combination);
        ASSERT_TRUE(combination) << c.combination;
        auto trigger = portal_trigger_text(*combination);
        // On failure the error text is printed with the input that caused it.
        ASSERT_TRUE(trigger) << c.combination << ": " << trigger.error();
        EXPECT_EQ(*trigger, c.trigger) << c.combination;
    }
}

TEST(PortalTrigger, AnyCharacterIsNamedByTheKeysymThatTypesIt)
{
    // Keys a recorded combination may hold beyond the plain ones, by their own characters.
    struct Case {
        const char* key;
        const char* keysym;
    };
    for (const auto& c : { Case { "@", "at" }, Case { ":", "colon" }, Case { "^", "asciicircum" },
             Case { "Ä", "adiaeresis" }, Case { "~", "asciitilde" } }) {
        // The combination is built directly rather than parsed, so the key can be any character
        // text, including a non-ASCII letter.
        KeyCombination combination { .ctrl = true, .key = c.key };
        auto trigger = portal_trigger_text(combination);
        ASSERT_TRUE(trigger) << c.key;
        EXPECT_EQ(*trigger, std::string("CTRL+") + c.keysym) << c.key;
    }
    KeyCombination unknown { .ctrl = true, .key = "NoSuchKey" };
    // A multi-letter name that is no known key gives no trigger text.
    EXPECT_FALSE(portal_trigger_text(unknown));
    KeyCombination invalid { .ctrl = true, .key = "\xff" };
    // The key text the test calls invalid is refused too.
    EXPECT_FALSE(portal_trigger_text(invalid));
}

} // namespace
} // namespace quill::linux_desktop
