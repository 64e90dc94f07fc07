#include "shell/windows/program/ui_thread.h"

#include <windows.h>

namespace quill::windows_desktop {

namespace {

constexpr UINT kDrainMessage = WM_APP + 1;
constexpr const wchar_t* kWindowClass = L"QuillmereUiThread";

LRESULT CALLBACK ui_thread_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == kDrainMessage) {
        if (auto* thread = reinterpret_cast<UiThread*>(GetWindowLongPtrW(window, GWLP_USERDATA)); thread != nullptr)
            thread->drain();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

UiThread::UiThread()
    : owner_(std::this_thread::get_id())
{
    WNDCLASSEXW window_class {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = ui_thread_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kWindowClass;
    RegisterClassExW(&window_class); // a second UiThread finds the class registered already
    HWND window
        = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
    if (window != nullptr)
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
}

UiThread::~UiThread()
{
    close();
    if (window_ != nullptr)
        DestroyWindow(static_cast<HWND>(window_));
}

bool UiThread::post(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        if (closed_ || window_ == nullptr)
            return false;
        queue_.push_back(std::move(work));
    }
    // One message per piece of work is harmless: a message that finds the queue empty does nothing.
    return PostMessageW(static_cast<HWND>(window_), kDrainMessage, 0, 0) != 0;
}

void UiThread::drain()
{
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
    }
}

void UiThread::close()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }
    // Dropped outside the lock: a waiting caller is released as its work is destroyed.
}

} // namespace quill::windows_desktop
