/*
 * Makes a message-only window whose user data points at the UiThread. wake() posts a private
 * message to it, and the window procedure runs the UiThread's pending work on whichever loop, main
 * or modal, is pumping messages. The window is destroyed with the object.
 */
#include "shell/windows/program/ui_wake_window.h"

#include <windows.h>

namespace quill::windows_desktop {

namespace {

constexpr UINT kRunQueueMessage = WM_APP + 1;
constexpr const wchar_t* kWindowClass = L"QuillmereUiThread";

LRESULT CALLBACK wake_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kRunQueueMessage) {
        if (auto* ui = reinterpret_cast<UiThread*>(GetWindowLongPtrW(window, GWLP_USERDATA)); ui != nullptr)
            ui->run_pending();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

UiWakeWindow::UiWakeWindow(UiThread& ui)
{
    WNDCLASSEXW window_class {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = wake_window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kWindowClass;
    RegisterClassExW(&window_class); // a second one finds the class registered already
    HWND window
        = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
    // The procedure reads the UiThread back from here, so `ui` must outlive the window. If
    // creation failed, wake() answers false.
    if (window != nullptr)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&ui));
    window_ = window;
}

UiWakeWindow::~UiWakeWindow()
{
    if (window_ != nullptr)
        DestroyWindow(static_cast<HWND>(window_));
}

bool UiWakeWindow::wake()
{
    return window_ != nullptr && PostMessageW(static_cast<HWND>(window_), kRunQueueMessage, 0, 0) != 0;
}

} // namespace quill::windows_desktop
