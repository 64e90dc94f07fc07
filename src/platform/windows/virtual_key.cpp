/*
 * Maps a key's canonical name to a virtual-key code plus the modifiers needed to type it. It
 * tries, in order, the fixed named keys, then F1 to F24, then ASCII capitals and digits (whose
 * codes equal their characters), and last the current layout's answer from VkKeyScanW for each
 * character.
 */
#include "platform/windows/virtual_key.h"

#include <array>
#include <charconv>

#include <windows.h>

#include "core/trigger/key_character.h"

namespace quill::windows_desktop {

namespace {

struct NamedKey {
    std::string_view name;
    std::uint32_t code;
};

// Names must match exactly, case included; the scan stops at the first match.
constexpr std::array named_keys {
    NamedKey { "Space", VK_SPACE },
    NamedKey { "Return", VK_RETURN },
    NamedKey { "Tab", VK_TAB },
    NamedKey { "Escape", VK_ESCAPE },
    NamedKey { "Backspace", VK_BACK },
    NamedKey { "Delete", VK_DELETE },
    NamedKey { "Insert", VK_INSERT },
    NamedKey { "Home", VK_HOME },
    NamedKey { "End", VK_END },
    NamedKey { "PageUp", VK_PRIOR },
    NamedKey { "PageDown", VK_NEXT },
    NamedKey { "ArrowUp", VK_UP },
    NamedKey { "ArrowDown", VK_DOWN },
    NamedKey { "ArrowLeft", VK_LEFT },
    NamedKey { "ArrowRight", VK_RIGHT },
    NamedKey { "PrintScreen", VK_SNAPSHOT },
    NamedKey { "Pause", VK_PAUSE },
    NamedKey { "ScrollLock", VK_SCROLL },
    NamedKey { "ContextMenu", VK_APPS },
};

std::optional<std::uint32_t> function_key(std::string_view key)
{
    // Accepts only "F" followed by a decimal number from 1 to 24 with nothing after it. The F-key
    // codes are consecutive, so "F12" gives VK_F1 + 11, while "F", "F0", "F25" and "F1x" give
    // nothing.
    if (key.size() < 2 || key[0] != 'F')
        return std::nullopt;
    unsigned number = 0;
    auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
    if (error != std::errc {} || end != key.data() + key.size() || number < 1 || number > 24)
        return std::nullopt;
    return VK_F1 + number - 1;
}

// VkKeyScanW's high byte: the shift state that types the character.
std::uint32_t modifiers_of_shift_state(unsigned shift_state)
{
    std::uint32_t modifiers = 0;
    if ((shift_state & 1) != 0)
        modifiers |= MOD_SHIFT;
    if ((shift_state & 2) != 0)
        modifiers |= MOD_CONTROL;
    if ((shift_state & 4) != 0)
        modifiers |= MOD_ALT;
    return modifiers;
}

} // namespace

std::optional<KeyStroke> key_stroke_for(std::string_view key)
{
    for (const auto& named : named_keys) {
        if (named.name == key)
            return KeyStroke { named.code };
    }
    if (auto code = function_key(key))
        return KeyStroke { *code };
    // Letters and digits have their own codes; other characters depend on the layout.
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9')))
        return KeyStroke { static_cast<std::uint32_t>(key[0]) };
    // The key's characters are tried in order, and the first one this layout can type decides the
    // result.
    for (char32_t character : key_characters(key)) {
        if (character > 0xFFFF)
            continue; // typed as two UTF-16 units: no single key makes it
        const SHORT scan = VkKeyScanW(static_cast<wchar_t>(character));
        // -1 means no key on the current layout produces this character.
        if (scan == -1)
            continue;
        // The cast through unsigned short keeps SHORT's sign out of the high bits. For a result of
        // 0x01BA the key is 0xBA, and shift state 1 becomes MOD_SHIFT.
        const auto bits = static_cast<unsigned>(static_cast<unsigned short>(scan));
        return KeyStroke { bits & 0xFF, modifiers_of_shift_state(bits >> 8) };
    }
    return std::nullopt;
}

} // namespace quill::windows_desktop
