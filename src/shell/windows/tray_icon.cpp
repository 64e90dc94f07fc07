#include "shell/windows/tray_icon.h"

#include <array>
#include <cstdio>
#include <future>
#include <thread>

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellapi.h>
// clang-format on

#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"

namespace quill::windows_desktop {

namespace {

constexpr UINT icon_message = WM_APP + 10;
constexpr UINT icon_id = 1;
constexpr UINT_PTR retry_timer = 1;
constexpr const wchar_t* window_class_name = L"QuillmereTrayWindow";

struct MenuEntry {
    const char* id; // nullptr: a separator
    const char* text;
};

constexpr std::array<MenuEntry, 4> menu_entries { {
    { "show", "\xE3\x83\xA9\xE3\x83\xB3\xE3\x83\x81\xE3\x83\xA3\xE3\x83\xBC\xE3\x82\x92\xE8\xA1\xA8\xE7\xA4\xBA" },
    { "settings", "\xE8\xA8\xAD\xE5\xAE\x9A" },
    { nullptr, nullptr },
    { "quit", "\xE7\xB5\x82\xE4\xBA\x86" },
} };

} // namespace

struct TrayIcon::State {
    HICON icon = nullptr;
    std::function<void(std::string_view)> on_choice;
    NotificationArea area;
    std::thread thread;
    DWORD thread_id = 0;
    HWND window = nullptr;
    HMENU menu = nullptr;
    // Sent to every top-level window when the taskbar is created, as Explorer starts again.
    UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    int retries_left = 0;

    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (state == nullptr)
            return DefWindowProcW(window, message, wparam, lparam);
        if (message == icon_message && (LOWORD(lparam) == WM_LBUTTONUP || LOWORD(lparam) == WM_RBUTTONUP)) {
            state->open_menu();
            return 0;
        }
        if (message == state->taskbar_created && message != 0) {
            // The new taskbar knows no icons: ours is added again.
            state->retries_left = retries;
            state->add_icon();
            return 0;
        }
        if (message == WM_TIMER && wparam == retry_timer) {
            state->add_icon();
            return 0;
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }

    // Offers the icon to the notification area; a refusal (the shell not ready yet, at logon) is
    // offered again on a timer until the retries run out. A "TaskbarCreated" still brings it back.
    void add_icon()
    {
        NOTIFYICONDATAW data = icon_data();
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = icon_message;
        data.hIcon = icon;
        wcsncpy(data.szTip, L"Quillmere", std::size(data.szTip) - 1);
        // An icon the area still shows (a "TaskbarCreated" that did not lose it) is only updated.
        if (area(NIM_ADD, &data) || area(NIM_MODIFY, &data)) {
            KillTimer(window, retry_timer);
            return;
        }
        if (retries_left-- > 0) {
            SetTimer(window, retry_timer, retry_milliseconds, nullptr);
            return;
        }
        KillTimer(window, retry_timer);
        std::fprintf(stderr, "the notification area refused the icon %d times\n", retries + 1);
    }

    void open_menu()
    {
        POINT cursor {};
        GetCursorPos(&cursor);
        // The menu closes when the user clicks elsewhere only if its window is in the foreground.
        SetForegroundWindow(window);
        const UINT chosen = TrackPopupMenu(
            menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, cursor.x, cursor.y, 0, window, nullptr);
        PostMessageW(window, WM_NULL, 0, 0);
        if (chosen >= 1 && chosen <= menu_entries.size() && menu_entries[chosen - 1].id != nullptr)
            on_choice(menu_entries[chosen - 1].id);
    }

    Status build()
    {
        menu = CreatePopupMenu();
        if (menu == nullptr)
            return fail(last_error_text());
        for (UINT index = 0; index < menu_entries.size(); ++index) {
            const auto& entry = menu_entries[index];
            const BOOL added = entry.id == nullptr ? AppendMenuW(menu, MF_SEPARATOR, 0, nullptr)
                                                   : AppendMenuW(menu, MF_STRING, index + 1, wide(entry.text).c_str());
            if (!added)
                return fail(last_error_text());
        }
        WNDCLASSW window_class {};
        window_class.lpfnWndProc = window_procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = window_class_name;
        RegisterClassW(&window_class); // fails harmlessly when a second icon registers it again
        // A top-level window that is never shown; a tool window, so that it never gets a taskbar
        // button either.
        window = CreateWindowExW(WS_EX_TOOLWINDOW, window_class_name, L"Quillmere", WS_POPUP, 0, 0, 0, 0, nullptr,
            nullptr, window_class.hInstance, nullptr);
        if (window == nullptr)
            return fail(last_error_text());
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Broadcasts reach a process of higher integrity only when it lets them in.
        if (taskbar_created != 0)
            ChangeWindowMessageFilterEx(window, taskbar_created, MSGFLT_ALLOW, nullptr);
        retries_left = retries;
        add_icon();
        return {};
    }

    NOTIFYICONDATAW icon_data() const
    {
        NOTIFYICONDATAW data {};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = icon_id;
        return data;
    }

    void tear_down()
    {
        if (window != nullptr) {
            KillTimer(window, retry_timer);
            NOTIFYICONDATAW data = icon_data();
            area(NIM_DELETE, &data);
            DestroyWindow(window);
        }
        if (menu != nullptr)
            DestroyMenu(menu);
    }

    void run(std::promise<Status>& built)
    {
        thread_id = GetCurrentThreadId();
        auto result = build();
        const bool ok = result.has_value();
        built.set_value(std::move(result));
        MSG message {};
        while (ok && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        tear_down();
    }
};

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(
    void* icon, std::function<void(std::string_view)> on_choice, NotificationArea area)
{
    if (icon == nullptr)
        return fail("no app icon");
    auto state = std::make_unique<State>();
    state->icon = static_cast<HICON>(icon);
    state->on_choice = std::move(on_choice);
    state->area = area ? std::move(area) : [](unsigned long command, void* data) {
        return Shell_NotifyIconW(command, static_cast<NOTIFYICONDATAW*>(data)) != FALSE;
    };
    std::promise<Status> built;
    auto result = built.get_future();
    state->thread = std::thread([raw = state.get(), &built] { raw->run(built); });
    if (auto status = result.get(); !status) {
        state->thread.join();
        return fail(status.error());
    }
    return std::unique_ptr<TrayIcon>(new TrayIcon(std::move(state)));
}

TrayIcon::TrayIcon(std::unique_ptr<State> state)
    : state_(std::move(state))
{
}

TrayIcon::~TrayIcon()
{
    PostThreadMessageW(state_->thread_id, WM_QUIT, 0, 0);
    state_->thread.join();
}

void* TrayIcon::message_window() const
{
    return state_->window;
}

} // namespace quill::windows_desktop

namespace quill::windows_desktop {

unsigned TrayIcon::click_message()
{
    return icon_message;
}

} // namespace quill::windows_desktop
