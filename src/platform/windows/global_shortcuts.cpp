/*
 * WindowsPlatform's global shortcut calls only forward to the hotkey thread, which registers,
 * delivers and unregisters every combination on its own thread.
 */
#include "platform/windows/hotkey_thread.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

ShortcutStatus WindowsPlatform::register_global_shortcut(
    const KeyCombination& combination, std::function<void()> on_press)
{
    return hotkeys_->add(combination, std::move(on_press));
}

void WindowsPlatform::unregister_global_shortcuts()
{
    // Clears every combination that add registered and returns once the hotkey thread has done it.
    hotkeys_->remove_all();
}

} // namespace quill
