/*
 * Carries out the back end's window requests on the launcher window "main" by running each one on
 * the UI thread through `ui_.call` and waiting for its answer. `on_main_window` looks the window
 * up there and turns two failures into a `Status`: no such window, or a UI thread that no longer
 * runs work. Queries answer false, 0 or nullopt in both cases. `emit` posts its work without
 * waiting, while `pointer` and `monitor_at` run on the calling thread.
 */
#include "shell/windows/program/win32_window_host.h"

#include <algorithm>

#include "app/host/page_protocol.h"
#include "shell/windows/backdrop.h"
#include "shell/windows/window_placement.h"

namespace quill::windows_desktop {

namespace {

constexpr const char* kShellEnded = "the window shell has ended";
constexpr const char* kNoMainWindow = "window 'main' not found";

} // namespace

// `work` is captured by reference, which holds only because `call` waits for the lambda to finish.
// An empty result from `call` means the UI thread ran nothing and is reported as kShellEnded,
// apart from a missing window.
template <typename Work> Status Win32WindowHost::on_main_window(Work work)
{
    auto done = ui_.call([this, &work]() -> Status {
        HWND window = pages_.window("main");
        if (window == nullptr)
            return fail(kNoMainWindow);
        return work(window);
    });
    return done ? *done : fail(kShellEnded);
}

bool Win32WindowHost::main_exists()
{
    // An ended UI thread reads as "no main window".
    return ui_.call([this] { return pages_.window("main") != nullptr; }).value_or(false);
}

bool Win32WindowHost::main_visible()
{
    return ui_
        .call([this] {
            HWND window = pages_.window("main");
            return window != nullptr && IsWindowVisible(window) != 0;
        })
        .value_or(false);
}

// Runs on the caller's thread without the UI thread. If GetCursorPos fails, the zeroed POINT gives
// (0, 0).
ScreenPoint Win32WindowHost::pointer()
{
    // The process is aware of each monitor's DPI, so the cursor comes in device pixels.
    POINT cursor {};
    GetCursorPos(&cursor);
    return { cursor.x, cursor.y };
}

std::optional<MonitorInfo> Win32WindowHost::monitor_at(ScreenPoint point)
{
    // Needs no UI thread. It reports the monitor's work area, not its full rectangle, and the
    // handle is the HMONITOR cast to MonitorHandle.
    auto monitor = monitor_area_at({ point.x, point.y });
    if (!monitor)
        return std::nullopt;
    const auto& area = monitor->work_area;
    return MonitorInfo { reinterpret_cast<MonitorHandle>(monitor->handle),
        ScreenRect { area.left, area.top, area.right, area.bottom }, static_cast<double>(monitor->dpi) };
}

MonitorHandle Win32WindowHost::main_monitor()
{
    return ui_
        .call([this]() -> MonitorHandle {
            HWND window = pages_.window("main");
            // 0 stands for "no window", the same value an ended UI thread gives through value_or.
            if (window == nullptr)
                return 0;
            return reinterpret_cast<MonitorHandle>(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
        })
        .value_or(0);
}

std::optional<ScreenRect> Win32WindowHost::main_rect()
{
    return ui_
        .call([this]() -> std::optional<ScreenRect> {
            HWND window = pages_.window("main");
            RECT rect {};
            if (window == nullptr || !GetWindowRect(window, &rect))
                return std::nullopt;
            return ScreenRect { rect.left, rect.top, rect.right, rect.bottom };
        })
        .value_or(std::nullopt);
}

Status Win32WindowHost::show_main()
{
    return on_main_window([](HWND window) -> Status {
        ShowWindow(window, SW_SHOW);
        return {};
    });
}

Status Win32WindowHost::hide_main()
{
    return on_main_window([](HWND window) -> Status {
        ShowWindow(window, SW_HIDE);
        return {};
    });
}

Status Win32WindowHost::focus_main()
{
    // Brings the native window forward first, then moves focus inside the page.
    return on_main_window([this](HWND window) -> Status {
        SetForegroundWindow(window);
        pages_.focus("main");
        return {};
    });
}

// The result is dropped: neither a missing window nor an ended thread is reported.
void Win32WindowHost::force_foreground_main()
{
    (void)on_main_window([](HWND window) -> Status {
        force_foreground(window);
        return {};
    });
}

void Win32WindowHost::move_main(ScreenPoint top_left)
{
    // Above other windows, as the launcher always is; its size is not changed.
    (void)on_main_window([top_left](HWND window) -> Status {
        // The coordinates are screen pixels. SWP_NOACTIVATE moves the window without taking focus.
        SetWindowPos(window, HWND_TOPMOST, top_left.x, top_left.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        return {};
    });
}

Status Win32WindowHost::resize_main(std::uint32_t width, std::uint32_t height)
{
    // The HWND is not used: the resize goes through the pages. Each side is clamped to 1–16384 so
    // the int cast cannot overflow; for example, 0 becomes 1 and 20000 becomes 16384.
    return on_main_window([this, width, height](HWND) -> Status {
        auto w = static_cast<int>(std::clamp<std::uint32_t>(width, 1, 16384));
        auto h = static_cast<int>(std::clamp<std::uint32_t>(height, 1, 16384));
        pages_.resize("main", w, h);
        return {};
    });
}

Status Win32WindowHost::apply_mica(bool dark)
{
    return on_main_window([dark](HWND window) { return windows_desktop::apply_mica(window, dark); });
}

Status Win32WindowHost::apply_acrylic(RgbaTint tint)
{
    return on_main_window([tint](HWND window) {
        return windows_desktop::apply_acrylic(window, Tint { tint.red, tint.green, tint.blue, tint.alpha });
    });
}

Status Win32WindowHost::run_script_in_main(std::string script)
{
    // Skips on_main_window because run_script reports a missing window itself. `script` is
    // captured by reference, which holds because call waits.
    auto done = ui_.call([this, &script]() -> Status {
        if (!pages_.run_script("main", script))
            return fail(kNoMainWindow);
        return {};
    });
    return done ? *done : fail(kShellEnded);
}

Status Win32WindowHost::emit(std::string_view event, const Json& payload)
{
    auto message = host::event_message(event, payload);
    // The message is moved into the closure because emit returns before the UI thread sends it.
    // Only a refused post is an error; delivery to the pages is not checked.
    bool posted = ui_.post([this, message = std::move(message)] { pages_.send_to_all(message); });
    if (!posted)
        return fail(kShellEnded);
    return {};
}

} // namespace quill::windows_desktop
