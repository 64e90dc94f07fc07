#pragma once

#include <string_view>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

namespace quill::linux_desktop {

// A physical key and the modifiers that select the wanted symbol on it.
struct X11Key {
    KeyCode keycode = 0;
    unsigned modifiers = 0; // e.g. ShiftMask for "!" on a US layout, none for "@" on a Japanese one
};

// The keys of the keyboard's current layout that type a combination's main key (a canonical key name:
// "Space", "F5", "A", "!", "Ä"), each with the modifiers its level needs, the way Windows'
// VkKeyScanW answers for a character. Only the keys that need the fewest modifiers count, and all of
// them: the page records the character, not which of two keys typed it (the Japanese layout has "~"
// on Shift+^ and Shift+0). Keypad keys count only for the keypad's own names. Empty when the layout
// cannot type it.
std::vector<X11Key> find_x11_keys(Display* display, std::string_view key);

} // namespace quill::linux_desktop
