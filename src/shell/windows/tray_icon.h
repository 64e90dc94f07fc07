#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quill::windows_desktop {

// The launcher's icon in the notification area with its menu: "show", "settings", a separator and
// "quit". A left or a right click opens the menu; the id of the chosen entry goes to `on_choice`,
// on the icon's own thread (which owns its window and message loop).
class TrayIcon {
public:
    // `icon` is an HICON the caller keeps alive while the tray icon exists.
    static Result<std::unique_ptr<TrayIcon>> create(void* icon, std::function<void(std::string_view id)> on_choice);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The window that receives the icon's clicks (an HWND), and the message they arrive as.
    [[nodiscard]] void* message_window() const;
    static unsigned click_message();

    struct State;

private:
    explicit TrayIcon(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace quill::windows_desktop
