#include "platform/linux/portal_shortcut_trigger.h"

#include <array>
#include <string_view>

#include <gdk/gdk.h>
#include <glib.h>

namespace quill::linux_desktop {

namespace {

struct NamedKey {
    std::string_view name;
    std::string_view keysym;
};

// The combination's named keys whose keysym names differ from them; every other named key
// (Return, Tab, Escape, Delete, Insert, Home, End, Pause, F1–F24) is spelt alike.
constexpr std::array kRenamedKeys {
    NamedKey { "Space", "space" },
    NamedKey { "Backspace", "BackSpace" },
    NamedKey { "PageUp", "Prior" },
    NamedKey { "PageDown", "Next" },
    NamedKey { "ArrowUp", "Up" },
    NamedKey { "ArrowDown", "Down" },
    NamedKey { "ArrowLeft", "Left" },
    NamedKey { "ArrowRight", "Right" },
    NamedKey { "PrintScreen", "Print" },
    NamedKey { "ScrollLock", "Scroll_Lock" },
    NamedKey { "ContextMenu", "Menu" },
};

Result<std::string> keysym_name(const std::string& key)
{
    for (const auto& renamed : kRenamedKeys) {
        if (key == renamed.name)
            return std::string(renamed.keysym);
    }
    // One character: the keysym that types it, by its lower-case form for letters (the portal, like
    // the keyboard settings of the desktops, names the key, and Shift is a modifier of its own).
    const char* end = nullptr;
    if (!key.empty() && g_utf8_validate(key.data(), static_cast<gssize>(key.size()), &end)
        && g_utf8_strlen(key.data(), static_cast<gssize>(key.size())) == 1) {
        gunichar character = g_unichar_tolower(g_utf8_get_char(key.data()));
        const char* name = gdk_keyval_name(gdk_unicode_to_keyval(character));
        if (name == nullptr)
            return fail("the key " + key + " has no keysym name");
        return std::string(name);
    }
    // Named keys spelt like their keysyms.
    guint keyval = gdk_keyval_from_name(key.c_str());
    if (keyval == GDK_KEY_VoidSymbol || keyval == 0)
        return fail("the key " + key + " has no keysym name");
    return key;
}

} // namespace

Result<std::string> portal_trigger_text(const KeyCombination& combination)
{
    std::string text;
    if (combination.ctrl)
        text += "CTRL+";
    if (combination.alt)
        text += "ALT+";
    if (combination.shift)
        text += "SHIFT+";
    if (combination.super)
        text += "LOGO+";
    return text + TRY(keysym_name(combination.key));
}

} // namespace quill::linux_desktop
