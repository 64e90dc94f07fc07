#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/result.h"

namespace quill::linux_shell {

// The tray's entries: "show", "settings" and "quit", in this order with a separator before "quit".
using TrayHandler = std::function<void(const std::string& id)>;

// A StatusNotifier icon with its menu (left and right clicks open the same menu). The handler runs on
// the GTK thread; the icon and its menu go when this does.
class TrayIcon {
public:
    // `icon_folder` holds "quillmere.png".
    static Result<std::unique_ptr<TrayIcon>> create(const std::filesystem::path& icon_folder, TrayHandler handler);

    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon();

    struct State;
    explicit TrayIcon(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> state_;
};

} // namespace quill::linux_shell
