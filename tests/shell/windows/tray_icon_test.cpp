// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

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

TEST(TrayIcon, NoIconIsAnError)
{
    auto tray = TrayIcon::create(nullptr, [](std::string_view) {});
    ASSERT_FALSE(tray);
    EXPECT_EQ(tray.error(), "no app icon");
}

} // namespace
} // namespace quill::testing
