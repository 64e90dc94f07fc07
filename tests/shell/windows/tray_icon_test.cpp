// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellapi.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "shell/windows/tray_icon.h"

namespace quill::testing {
namespace {

using namespace std::chrono_literals;
using windows_desktop::TrayIcon;

void press(WORD virtual_key)
{
    INPUT keys[2] {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = virtual_key;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof keys[0]);
    std::this_thread::sleep_for(50ms);
}

HWND open_popup_menu()
{
    for (int tries = 0; tries < 200; ++tries) {
        HWND menu = FindWindowW(L"#32768", nullptr);
        if (menu != nullptr && IsWindowVisible(menu))
            return menu;
        std::this_thread::sleep_for(10ms);
    }
    return nullptr;
}

// The icon's menu under a real display: a click opens it, the keyboard picks an entry.
TEST(TrayIcon, EitherClickOpensTheMenuAndTheChosenEntryIsReported)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display for the menu";
    std::vector<std::string> choices;
    std::mutex mutex;
    auto tray = TrayIcon::create(LoadIconW(nullptr, IDI_APPLICATION), [&](std::string_view id) {
        std::lock_guard lock(mutex);
        choices.emplace_back(id);
    });
    ASSERT_TRUE(tray) << tray.error();
    auto window = static_cast<HWND>((*tray)->message_window());

    const struct {
        UINT click;
        std::vector<WORD> keys;
        std::string id;
    } cases[] = {
        { WM_LBUTTONUP, { VK_DOWN, VK_RETURN }, "show" }, { WM_RBUTTONUP, { VK_DOWN, VK_DOWN, VK_RETURN }, "settings" },
        { WM_RBUTTONUP, { VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN }, "quit" }, // the separator is skipped
        { WM_LBUTTONUP, { VK_ESCAPE }, "" }, // dismissed: nothing chosen
    };
    for (const auto& [click, keys, id] : cases) {
        SCOPED_TRACE(id);
        {
            std::lock_guard lock(mutex);
            choices.clear();
        }
        PostMessageW(window, TrayIcon::click_message(), 1, MAKELPARAM(click, 1));
        ASSERT_NE(open_popup_menu(), nullptr);
        for (WORD key : keys)
            press(key);
        for (int tries = 0; tries < 100 && FindWindowW(L"#32768", nullptr) != nullptr
             && IsWindowVisible(FindWindowW(L"#32768", nullptr));
             ++tries)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(50ms);
        std::lock_guard lock(mutex);
        EXPECT_EQ(choices, id.empty() ? std::vector<std::string> {} : std::vector<std::string> { id });
    }
}

// The system's notification area, with the icon's offers counted; the first `refusals` offers are
// refused as a shell that is not ready yet (at logon) refuses them.
struct CountedArea {
    std::atomic<int> adds = 0;
    std::atomic<int> refusals = 0;

    TrayIcon::NotificationArea area()
    {
        return [this](unsigned long command, void* data) {
            if (command == NIM_ADD) {
                ++adds;
                if (refusals > 0) {
                    --refusals;
                    return false;
                }
            }
            return Shell_NotifyIconW(command, static_cast<NOTIFYICONDATAW*>(data)) != FALSE;
        };
    }
};

// After Explorer restarts, the new taskbar broadcasts "TaskbarCreated" to the top-level windows;
// a message-only window never hears it and the icon would stay gone.
TEST(TrayIcon, ItsHiddenTopLevelWindowAddsTheIconAgainWhenTheTaskbarIsCreated)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display for the notification area";
    CountedArea counted;
    auto tray = TrayIcon::create(
        LoadIconW(nullptr, IDI_APPLICATION), [](std::string_view) {}, counted.area());
    ASSERT_TRUE(tray) << tray.error();
    auto window = static_cast<HWND>((*tray)->message_window());
    EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
    EXPECT_FALSE(IsWindowVisible(window));

    const int before = counted.adds;
    DWORD_PTR answer = 0;
    // Returns once every top-level window has handled it.
    SendMessageTimeoutW(
        HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG, 10'000, &answer);
    EXPECT_GT(counted.adds, before);
}

TEST(TrayIcon, AnIconRefusedAtFirstIsOfferedAgain)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display for the notification area";
    CountedArea counted;
    counted.refusals = 1;
    auto tray = TrayIcon::create(
        LoadIconW(nullptr, IDI_APPLICATION), [](std::string_view) {}, counted.area());
    ASSERT_TRUE(tray) << tray.error(); // a refusal is not the end of the program
    for (int waited = 0; waited < 3 * static_cast<int>(TrayIcon::retry_milliseconds) && counted.adds < 2; waited += 10)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(counted.adds, 2);
}

TEST(TrayIcon, NoIconIsAnError)
{
    auto tray = TrayIcon::create(nullptr, [](std::string_view) {});
    ASSERT_FALSE(tray);
    EXPECT_EQ(tray.error(), "no app icon");
}

} // namespace
} // namespace quill::testing
