#pragma once

#include <optional>
#include <string_view>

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

// The key of the keyboard's current layout that types a combination's main key (a canonical key name:
// "Space", "F5", "A", "!", "Ä"), and the modifiers its level needs, the way Windows' VkKeyScanW
// answers for a character. Of several keys the one needing the fewest modifiers wins; keypad keys
// count only for the keypad's own names. Nothing when the layout cannot type it.
std::optional<X11Key> find_x11_key(Display* display, std::string_view key);

} // namespace quill::linux_desktop
