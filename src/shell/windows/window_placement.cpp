/*
 * Places the launcher window through Win32. monitor_area_at resolves a screen point to its
 * monitor's work area and effective DPI. place_on_monitor_at feeds that to
 * placement::launcher_position and moves the window there, topmost. force_foreground pulls a
 * window forward from a background process.
 */
#include "shell/windows/window_placement.h"

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellscalingapi.h>
// clang-format on

namespace quill::windows_desktop {

std::optional<MonitorArea> monitor_area_at(placement::ScreenPoint point)
{
    // MONITOR_DEFAULTTONEAREST ensures that a point off every monitor still yields one.
    HMONITOR monitor = MonitorFromPoint(POINT { point.x, point.y }, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return std::nullopt;
    UINT dpi_x = 96;
    UINT dpi_y = 96;
    // Only the x DPI is used. On failure it is set back to 96 in case the call wrote to it.
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)))
        dpi_x = 96;
    return MonitorArea { monitor, { info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom }, dpi_x };
}

std::optional<Placement> place_on_monitor_at(void* window, placement::ScreenPoint point, placement::LogicalSize size)
{
    auto monitor = monitor_area_at(point);
    if (!monitor)
        return std::nullopt;
    const auto position = placement::launcher_position(monitor->work_area, monitor->dpi, size);
    SetWindowPos(static_cast<HWND>(window), HWND_TOPMOST, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    return Placement { monitor->dpi, position };
}

void force_foreground(void* window)
{
    const DWORD foreground_thread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
    const DWORD own_thread = GetCurrentThreadId();
    INPUT alt_tap[2] {};
    alt_tap[0].type = alt_tap[1].type = INPUT_KEYBOARD;
    alt_tap[0].ki.wVk = alt_tap[1].ki.wVk = VK_MENU;
    alt_tap[0].ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
    alt_tap[1].ki.dwFlags = KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP;
    SendInput(2, alt_tap, sizeof alt_tap[0]);
    // With no foreground window (thread 0), or when it is ours, no input needs joining.
    if (foreground_thread == 0 || foreground_thread == own_thread) {
        SetForegroundWindow(static_cast<HWND>(window));
        return;
    }
    // The join lasts only for the SetForegroundWindow call and is undone right after.
    AttachThreadInput(own_thread, foreground_thread, TRUE);
    SetForegroundWindow(static_cast<HWND>(window));
    AttachThreadInput(own_thread, foreground_thread, FALSE);
}

} // namespace quill::windows_desktop
