/*
 * Runs queued work on the thread that called `start_dispatcher`, through a message-only window.
 * `later` appends to a mutex-guarded queue and posts kRunWork, and the window procedure drains the
 * queue when the message loop delivers that message.
 */
#include "webview2_standin/dispatcher.h"

#include <deque>
#include <mutex>

#include <windows.h>

#include "webview2_standin/rule_log.h"

namespace standin {

namespace {

constexpr UINT kRunWork = WM_APP + 1;
HWND dispatcher_window = nullptr;
std::mutex queue_mutex;
std::deque<std::function<void()>> queue;

LRESULT CALLBACK dispatcher_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message != kRunWork)
        return DefWindowProcW(window, message, wparam, lparam);
    // Each message drains the whole queue, taking the lock only to pop, so work may call `later`
    // without deadlock and the new item runs in the same pass.
    for (;;) {
        std::function<void()> work;
        {
            std::scoped_lock lock(queue_mutex);
            if (queue.empty())
                break;
            work = std::move(queue.front());
            queue.pop_front();
        }
        work();
    }
    return 0;
}

} // namespace

void start_dispatcher()
{
    if (dispatcher_window != nullptr)
        return;
    WNDCLASSEXW window_class {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = dispatcher_procedure;
    window_class.hInstance = own_module();
    window_class.lpszClassName = L"QuillStandinDispatcher";
    RegisterClassExW(&window_class);
    dispatcher_window = CreateWindowExW(
        0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
}

void later(std::function<void()> work)
{
    {
        std::scoped_lock lock(queue_mutex);
        queue.push_back(std::move(work));
    }
    // Before `start_dispatcher` the work stays queued without a post and runs with the first later
    // call that does post.
    if (dispatcher_window != nullptr)
        PostMessageW(dispatcher_window, kRunWork, 0, 0);
}

HINSTANCE own_module()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&own_module), &module);
    return module;
}

} // namespace standin
