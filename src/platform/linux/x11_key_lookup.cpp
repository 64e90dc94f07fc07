#include "platform/linux/x11_key_lookup.h"

#include <array>
#include <bit>
#include <charconv>
#include <functional>
#include <optional>
#include <vector>

#include <X11/keysym.h>
#include <gdk/gdk.h>

#include "core/trigger/key_character.h"

namespace quill::linux_desktop {

namespace {

struct NamedKeySym {
    std::string_view name;
    KeySym keysym;
};

constexpr std::array kNamedKeySyms {
    NamedKeySym { "Space", XK_space },
    NamedKeySym { "Return", XK_Return },
    NamedKeySym { "Tab", XK_Tab },
    NamedKeySym { "Escape", XK_Escape },
    NamedKeySym { "Backspace", XK_BackSpace },
    NamedKeySym { "Delete", XK_Delete },
    NamedKeySym { "Insert", XK_Insert },
    NamedKeySym { "Home", XK_Home },
    NamedKeySym { "End", XK_End },
    NamedKeySym { "PageUp", XK_Prior },
    NamedKeySym { "PageDown", XK_Next },
    NamedKeySym { "ArrowUp", XK_Up },
    NamedKeySym { "ArrowDown", XK_Down },
    NamedKeySym { "ArrowLeft", XK_Left },
    NamedKeySym { "ArrowRight", XK_Right },
    NamedKeySym { "PrintScreen", XK_Print },
    NamedKeySym { "Pause", XK_Pause },
    NamedKeySym { "ScrollLock", XK_Scroll_Lock },
    NamedKeySym { "ContextMenu", XK_Menu },
};

KeySym named_keysym(std::string_view key)
{
    for (const auto& named : kNamedKeySyms) {
        if (key == named.name)
            return named.keysym;
    }
    if (key.size() >= 2 && key[0] == 'F') {
        int number = 0;
        auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
        if (error == std::errc() && end == key.data() + key.size() && number >= 1 && number <= 24)
            return XK_F1 + (number - 1);
    }
    return NoSymbol;
}

bool is_keypad_keysym(KeySym keysym)
{
    return keysym >= XK_KP_Space && keysym <= XK_KP_Equal;
}

// The modifiers that select `level` of a key of this type; nothing when no modifier state does.
// States with Caps Lock are passed over: the grab covers Caps Lock in both states anyway, and Shift
// is what a user holds for the upper level.
std::optional<unsigned> level_modifiers(const XkbKeyTypeRec& type, unsigned level)
{
    if (level == 0)
        return 0U;
    std::optional<unsigned> best;
    for (int i = 0; i < type.map_count; ++i) {
        const XkbKTMapEntryRec& entry = type.map[i];
        if (!entry.active || entry.level != level || (entry.mods.mask & LockMask) != 0 || entry.mods.mask == 0)
            continue;
        if (!best || std::popcount(entry.mods.mask) < std::popcount(*best))
            best = entry.mods.mask;
    }
    return best;
}

// Walks every key of the group, level by level, and keeps the matches that need the fewest modifiers.
std::vector<X11Key> find_keys(XkbDescPtr keyboard, unsigned group, const std::function<bool(KeySym)>& matches)
{
    std::vector<X11Key> best;
    for (int keycode = keyboard->min_key_code; keycode <= keyboard->max_key_code; ++keycode) {
        int groups = XkbKeyNumGroups(keyboard, keycode);
        if (groups == 0)
            continue;
        // Past a key's last group the layout wraps around, as the server does by default.
        unsigned key_group = group % static_cast<unsigned>(groups);
        const XkbKeyTypeRec* type = XkbKeyKeyType(keyboard, keycode, key_group);
        int levels = XkbKeyGroupWidth(keyboard, keycode, key_group);
        for (int level = 0; level < levels; ++level) {
            if (!matches(XkbKeySymEntry(keyboard, keycode, level, key_group)))
                continue;
            auto modifiers = level_modifiers(*type, static_cast<unsigned>(level));
            if (!modifiers)
                continue;
            X11Key found { static_cast<KeyCode>(keycode), *modifiers };
            if (!best.empty() && std::popcount(found.modifiers) < std::popcount(best.front().modifiers))
                best.clear();
            if (best.empty() || std::popcount(found.modifiers) == std::popcount(best.front().modifiers))
                best.push_back(found);
            break; // a higher level of the same key never needs fewer modifiers
        }
    }
    return best;
}

} // namespace

std::vector<X11Key> find_x11_keys(Display* display, std::string_view key)
{
    XkbDescPtr keyboard = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (keyboard == nullptr)
        return {};
    XkbStateRec state {};
    unsigned group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;

    // The layout in use first; then the others of the keymap, as a grab holds whatever group is
    // active: "Ctrl+Alt+K" set up while a Cyrillic group is active still means the K key.
    std::vector<unsigned> groups { group };
    for (unsigned other = 0; other < XkbNumKbdGroups; ++other) {
        if (other != group)
            groups.push_back(other);
    }
    std::vector<std::function<bool(KeySym)>> wanted;
    if (KeySym named = named_keysym(key); named != NoSymbol) {
        wanted.emplace_back([named](KeySym keysym) { return keysym == named; });
    } else {
        for (char32_t character : key_characters(key)) {
            // Keypad symbols stand for their own keys ("KP_Add" is no "+"), as on Windows.
            wanted.emplace_back([character](KeySym keysym) {
                return !is_keypad_keysym(keysym) && gdk_keyval_to_unicode(static_cast<guint>(keysym)) == character;
            });
        }
    }
    std::vector<X11Key> found;
    for (unsigned each_group : groups) {
        for (const auto& matches : wanted) {
            found = find_keys(keyboard, each_group, matches);
            if (!found.empty())
                break;
        }
        if (!found.empty())
            break;
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return found;
}

} // namespace quill::linux_desktop
