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
//
// The icon's window is a hidden top-level window, not a message-only one: the menu needs it in the
// foreground to close on a click elsewhere, and only top-level windows hear the shell's
// "TaskbarCreated" broadcast after Explorer restarts, when the icon is added again. A shell that
// is not ready yet (at logon) is asked again for a while.
class TrayIcon {
public:
    // What the icon asks of the notification area: Shell_NotifyIconW's command and data, and
    // whether it agreed. The system's own unless given.
    using NotificationArea = std::function<bool(unsigned long command, void* data)>;

    // `icon` is an HICON the caller keeps alive while the tray icon exists.
    static Result<std::unique_ptr<TrayIcon>> create(
        void* icon, std::function<void(std::string_view id)> on_choice, NotificationArea area = {});
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // The window that receives the icon's clicks (an HWND), and the message they arrive as.
    [[nodiscard]] void* message_window() const;
    static unsigned click_message();
    // How long a refused icon waits before it is offered again, and how many times it is.
    static constexpr unsigned retry_milliseconds = 2000;
    static constexpr int retries = 60;

    struct State;

private:
    explicit TrayIcon(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace quill::windows_desktop
