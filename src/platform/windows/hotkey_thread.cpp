/*
 * Runs one background thread with a message queue that registers global key combinations, receives
 * their presses and calls their handlers. Callers on other threads post a Request by its address
 * and block on its promise until the loop answers, so a request on the caller's stack outlives its
 * use. The constructor waits for the thread's id because posting needs it; the destructor posts
 * WM_QUIT and joins, and the loop unregisters whatever is left as it ends.
 */
#include "platform/windows/hotkey_thread.h"

#include <map>

#include <windows.h>

#include "platform/windows/system_error_text.h"
#include "platform/windows/virtual_key.h"

namespace quill::windows_desktop {

namespace {

// These message numbers are in the WM_APP range, which the system leaves to the application;
// lParam carries the Request's address.
constexpr UINT add_message = WM_APP + 1;
constexpr UINT remove_all_message = WM_APP + 2;

UINT modifiers_of(const KeyCombination& combination)
{
    // Holding the keys down does not repeat the press.
    UINT modifiers = MOD_NOREPEAT;
    if (combination.ctrl)
        modifiers |= MOD_CONTROL;
    if (combination.alt)
        modifiers |= MOD_ALT;
    if (combination.shift)
        modifiers |= MOD_SHIFT;
    if (combination.super)
        modifiers |= MOD_WIN;
    return modifiers;
}

} // namespace

// The combination is held as a pointer because the caller waits in send until the loop has
// finished with it.
struct HotkeyThread::Request {
    const KeyCombination* combination = nullptr;
    std::function<void()> on_press;
    std::promise<ShortcutStatus> done;
};

HotkeyThread::HotkeyThread()
{
    std::promise<unsigned long> started;
    auto id = started.get_future();
    // started is captured by reference; it stays alive because id.get() below blocks until run has
    // set its value.
    thread_ = std::thread([this, &started] { run(started); });
    thread_id_ = id.get();
}

HotkeyThread::~HotkeyThread()
{
    PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
}

ShortcutStatus HotkeyThread::add(const KeyCombination& combination, std::function<void()> on_press)
{
    Request request { &combination, std::move(on_press), {} };
    return send(request);
}

void HotkeyThread::remove_all()
{
    Request request;
    auto done = request.done.get_future();
    // If the post fails, the loop never sees the request and waiting would never end, so the call
    // returns without removing anything.
    if (PostThreadMessageW(thread_id_, remove_all_message, 0, reinterpret_cast<LPARAM>(&request)))
        done.wait();
}

ShortcutStatus HotkeyThread::send(Request& request)
{
    auto done = request.done.get_future();
    if (!PostThreadMessageW(thread_id_, add_message, 0, reinterpret_cast<LPARAM>(&request)))
        return refuse_shortcut(last_error_text());
    return done.get();
}

void HotkeyThread::run(std::promise<unsigned long>& started)
{
    // The first message call gives the thread its queue; only then may others post to it.
    MSG message {};
    PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    started.set_value(GetCurrentThreadId());

    std::map<int, std::function<void()>> handlers;
    // Ids only grow, even across remove_all, so a press still queued for a removed id finds no
    // handler.
    int next_id = 1;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_HOTKEY) {
            if (auto handler = handlers.find(static_cast<int>(message.wParam)); handler != handlers.end())
                handler->second();
        } else if (message.message == add_message) {
            auto& request = *reinterpret_cast<Request*>(message.lParam);
            auto key = key_stroke_for(request.combination->key);
            if (!key) {
                request.done.set_value(refuse_shortcut("this keyboard has no key '" + request.combination->key + "'"));
                continue;
            }
            // The modifiers the key lookup reports are added to the combination's own.
            const UINT modifiers = modifiers_of(*request.combination) | key->modifiers;
            if (!RegisterHotKey(nullptr, next_id, modifiers, key->virtual_key)) {
                const bool taken = GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
                request.done.set_value(refuse_shortcut(last_error_text(), taken));
                continue;
            }
            // A failed lookup or registration neither stores the handler nor uses up an id.
            handlers.emplace(next_id++, std::move(request.on_press));
            request.done.set_value({});
        } else if (message.message == remove_all_message) {
            for (const auto& [id, handler] : handlers)
                UnregisterHotKey(nullptr, id);
            handlers.clear();
            reinterpret_cast<Request*>(message.lParam)->done.set_value({});
        }
    }
    for (const auto& [id, handler] : handlers)
        UnregisterHotKey(nullptr, id);
}

} // namespace quill::windows_desktop
