#include "platform/windows/virtual_key.h"

#include <array>
#include <charconv>

#include <windows.h>

#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

namespace {

struct NamedKey {
    std::string_view name;
    std::uint32_t code;
};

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
    if (key.size() < 2 || key[0] != 'F')
        return std::nullopt;
    unsigned number = 0;
    auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
    if (error != std::errc {} || end != key.data() + key.size() || number < 1 || number > 24)
        return std::nullopt;
    return VK_F1 + number - 1;
}

} // namespace

std::optional<std::uint32_t> virtual_key_for(std::string_view key)
{
    for (const auto& named : named_keys) {
        if (named.name == key)
            return named.code;
    }
    if (auto code = function_key(key))
        return code;
    // Letters and digits have their own codes; other characters depend on the layout.
    if (key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9')))
        return static_cast<std::uint32_t>(key[0]);
    const std::wstring character = wide(key);
    if (character.size() != 1)
        return std::nullopt;
    const SHORT scan = VkKeyScanW(character[0]);
    if (scan == -1)
        return std::nullopt;
    return static_cast<std::uint32_t>(scan & 0xFF);
}

} // namespace quill::windows_desktop
