/*
 * Builds and runs the Windows front end. create_main_window loads the WebView2 runtime, finds the
 * user data folder, starts the pages and makes the launcher window, then hands back a
 * Win32WindowHost over them. The key poller, the tray icon and the focus relay report back through
 * callbacks, and tray choices are posted to the UI thread. run_event_loop pumps this thread's
 * messages until quit posts WM_QUIT. stop_input and then release_windows tear things down in that
 * order, as the destructor does.
 */
#include "shell/windows/program/windows_desktop_shell.h"

#include <iostream>

#include "app/host/page_protocol.h"
#include "app/window/toggle.h"
#include "core/debug_log.h"
#include "core/trigger/double_tap.h"
#include "platform/windows/system_theme.h"
#include "shell/windows/program/error_box.h"
#include "shell/windows/program/runtime_missing.h"

namespace quill::windows_desktop {

WindowHost* WindowsDesktopShell::create_main_window(host::PageHost& pages)
{
    // On any failure below, this returns nullptr and leaves no window host.
    auto runtime = WebViewRuntime::load();
    if (!runtime) {
        report_missing_runtime(runtime.error());
        return nullptr;
    }
    log_debug("webview2: runtime " + runtime->version());
    auto user_data = web_view_user_data_folder();
    if (!user_data) {
        std::cerr << user_data.error() << std::endl;
        return nullptr;
    }
    // The runtime is moved into runtime_, which lives until release_windows, and start is given
    // that stored object rather than the local.
    runtime_.emplace(std::move(*runtime));
    pages_ = std::make_unique<WebViewPages>(pages, ui_, icon_);
    // Handed to start for when the page view cannot be made: it shows an error box and ends the
    // loop with status 1.
    auto give_up = [this] {
        show_error_box("Quillmere の画面 (WebView2) を作れませんでした。Quillmere を終了します。"
                       "もう一度起動しても同じときは、WebView2 ランタイムを "
                       "https://developer.microsoft.com/microsoft-edge/webview2/ から入れ直してください。");
        quit(1);
    };
    if (auto started = pages_->start(*runtime_, *user_data, give_up); !started) {
        std::cerr << started.error() << std::endl;
        return nullptr;
    }
    // If this fails, pages_ stays set but windows_ stays null.
    if (pages_->make_window(host::launcher_window_options()) == nullptr)
        return nullptr;
    windows_ = std::make_unique<Win32WindowHost>(*pages_, ui_);
    return windows_.get();
}

void WindowsDesktopShell::report_data_folder_failure()
{
    show_error_box("Quillmere のデータ (カタログと設定) を開けないため、起動できません。"
                   "プログラムのフォルダに書き込めるか (書き込めない場所にあるときは %LOCALAPPDATA%\\Quillmere "
                   "に書き込めるか) を確かめるか、プログラムのフォルダを書き込める場所 (例: %USERPROFILE%\\Apps) "
                   "に移してから、もう一度起動してください。");
}

Status WindowsDesktopShell::start_key_watcher(TriggerMode& mode, std::function<void()> on_double_tap)
{
    // The poller reports releases; the detector, on the poller's thread, tells double taps.
    poller_ = std::make_unique<DoubleTapPoller>(mode,
        [detector = DoubleTapDetector(), on_double_tap = std::move(on_double_tap)](std::uint64_t release_ms) mutable {
            (void)detector.observe(true, release_ms);
            // The poller gives only release times, so each one is fed to the detector as a press
            // and a release at the same millisecond, and only the release's answer is checked.
            if (detector.observe(false, release_ms))
                on_double_tap();
        });
    return {};
}

DesktopColourScheme WindowsDesktopShell::colour_scheme()
{
    DesktopColourScheme scheme;
    scheme.colour_scheme = system_prefers_dark() ? "prefer-dark" : "prefer-light";
    return scheme;
}

void WindowsDesktopShell::watch_main_focus(std::function<void(bool focused)> on_change)
{
    // Before create_main_window has succeeded this does nothing, and on_change is dropped.
    if (!pages_)
        return;
    on_focus_change_ = std::move(on_change);
    pages_->on_main_activation([this](bool active) {
        HWND window = pages_->window("main");
        // Visibility is read at the moment of activation and passed along with it. The callback
        // reads on_focus_change_ each time it runs.
        relay_main_focus_change(ui_, active, window != nullptr && IsWindowVisible(window), [this](bool now_active) {
            if (on_focus_change_)
                on_focus_change_(now_active);
        });
    });
}

Status WindowsDesktopShell::create_tray(std::function<void(TrayEntry)> on_entry)
{
    if (icon_ == nullptr)
        return fail("no app icon");
    // The icon's menu runs on the icon's own thread; the choice is handled on the UI thread.
    auto tray = TrayIcon::create(icon_, [this, on_entry = std::move(on_entry)](std::string_view id) {
        // Ids that name no entry are ignored. The posted closure copies the entry, and a refused
        // post drops the choice.
        auto entry = tray_entry_named(id);
        if (!entry)
            return;
        (void)ui_.post([on_entry, entry = *entry] { on_entry(entry); });
    });
    if (!tray)
        return fail(tray.error());
    tray_ = std::move(*tray);
    return {};
}

Status WindowsDesktopShell::present_main()
{
    // Runs directly on the calling thread, without ui_.
    HWND window = pages_ ? pages_->window("main") : nullptr;
    if (window == nullptr)
        return fail("window 'main' not found");
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return {};
}

int WindowsDesktopShell::run_event_loop()
{
    MSG message {};
    // GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The status comes from quit, not from the WM_QUIT message.
    return exit_status_;
}

void WindowsDesktopShell::quit(int exit_status)
{
    exit_status_ = exit_status;
    PostQuitMessage(exit_status);
}

void WindowsDesktopShell::stop_input()
{
    // The UI thread is closed first so that it takes no more work, then the poller and the tray,
    // whose callbacks post to it, are stopped.
    ui_.close();
    poller_.reset();
    tray_.reset();
}

void WindowsDesktopShell::release_windows()
{
    // The window host goes before the pages it refers to, and the pages go before the runtime.
    windows_.reset();
    pages_.reset();
    runtime_.reset();
}

} // namespace quill::windows_desktop
