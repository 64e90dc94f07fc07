#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/startup/desktop_shell.h"
#include "app/ui_thread.h"
#include "shell/linux/desktop_colour_scheme.h"
#include "shell/linux/gtk_window_host.h"
#include "shell/linux/instance_inbox.h"
#include "shell/linux/page_shell.h"
#include "shell/linux/single_instance.h"
#include "shell/linux/tray_icon.h"
#include "shell/linux/window_corners.h"
#include "shell/linux/x11_key_watcher.h"

namespace quill::linux_shell {

// The Linux desktop's front end: GTK windows with WebKit pages, XInput2 double taps, a
// StatusNotifier tray. Made on the thread that runs GTK, after gtk_init.
class GtkDesktopShell final : public DesktopShell {
public:
    // `instance` is this user's single-instance endpoint, whose commands the shell serves;
    // `first_command` what this start itself was asked to do (`--show` with no launcher running), done
    // as a later start's command is, once the launcher's page has loaded.
    explicit GtkDesktopShell(
        std::unique_ptr<SingleInstance> instance, std::optional<InstanceCommand> first_command = std::nullopt);
    GtkDesktopShell(const GtkDesktopShell&) = delete;
    GtkDesktopShell& operator=(const GtkDesktopShell&) = delete;
    ~GtkDesktopShell() override
    {
        stop_input();
        release_windows();
    }

    WindowHost* create_main_window(host::PageHost& pages) override;
    Status start_key_watcher(TriggerMode& mode, std::function<void()> on_double_tap) override;
    DesktopColourScheme colour_scheme() override;
    void watch_main_focus(std::function<void(bool focused)> on_change) override;
    Status create_tray(std::function<void(TrayEntry)> on_entry) override;
    Status present_main() override;
    void serve_instance_commands(const std::function<void(InstanceCommand)>& on_command) override;
    void tell_user(std::string_view text) override;
    int run_event_loop() override;
    void quit(int exit_status) override;
    void stop_input() override;
    void release_windows() override;

    // What a focus signal of the launcher window reports; public for GTK's C callback.
    void focus_changed(GtkWidget* window, bool focused);
    // A command line that arrived on the endpoint.
    void instance_command_received(std::string_view line);

private:
    // Woken through an idle source of GLib's default context, which the GTK main loop runs.
    UiThread ui_;
    std::unique_ptr<PageColourSchemeFollower> colour_scheme_follower_;
    std::unique_ptr<PageShell> pages_;
    std::unique_ptr<GtkWindowHost> windows_;
    std::unique_ptr<RoundedCorners> rounded_corners_;
    X11KeyWatcher key_watcher_;
    std::unique_ptr<TrayIcon> tray_;
    std::function<void(bool)> on_focus_change_;
    std::unique_ptr<SingleInstance> instance_;
    std::function<void(InstanceCommand)> on_instance_command_;
    std::unique_ptr<InstanceInbox> inbox_;
    std::optional<InstanceCommand> first_command_;
    bool main_loaded_ = false;
    void carry_out_first_command();
    std::optional<std::filesystem::path> icon_folder_;
    int exit_status_ = 0;
};

} // namespace quill::linux_shell
