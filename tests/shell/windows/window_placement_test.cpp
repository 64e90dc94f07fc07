// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/windows/windows_platform.h"
#include "platform/windows/wine_test_support.h"
#include "shell/windows/window_placement.h"

namespace quill::testing {
namespace {

using namespace std::chrono_literals;

// A visible top-level window owned by a thread of its own that pumps its messages, as the
// launcher's window is owned by the main thread while a toggle thread moves it.
class WindowOnItsOwnThread {
public:
    WindowOnItsOwnThread()
    {
        std::promise<HWND> made;
        auto window = made.get_future();
        thread_ = std::thread([this, &made] {
            WNDCLASSW window_class {};
            window_class.lpfnWndProc = DefWindowProcW;
            window_class.hInstance = GetModuleHandleW(nullptr);
            window_class.lpszClassName = L"QuillPlacementTest";
            RegisterClassW(&window_class);
            HWND created = CreateWindowExW(0, window_class.lpszClassName, L"placement", WS_POPUP, 0, 0, 300, 200,
                nullptr, nullptr, window_class.hInstance, nullptr);
            ShowWindow(created, SW_SHOWNOACTIVATE);
            thread_id_ = GetCurrentThreadId();
            made.set_value(created);
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            DestroyWindow(created);
        });
        window_ = window.get();
    }
    ~WindowOnItsOwnThread()
    {
        PostThreadMessageW(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }
    [[nodiscard]] HWND window() const { return window_; }

private:
    std::thread thread_;
    DWORD thread_id_ = 0;
    HWND window_ = nullptr;
};

class Placement : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display for windows";
    }
};

// Wine's work area is the whole screen and its DPI 96, so this checks the calls and the
// arithmetic's use, not task bars or scaling.
TEST_F(Placement, LauncherGoesToItsPlaceOnTheCursorsMonitorAndStaysOnTop)
{
    WindowOnItsOwnThread launcher;
    ASSERT_NE(launcher.window(), nullptr);
    auto placed = windows_desktop::place_on_monitor_at(launcher.window(), { 5, 5 }, { 626, 460 });
    ASSERT_TRUE(placed);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(placed->dpi, 96u);
    EXPECT_EQ(placed->position, (placement::ScreenPoint { (width - 626) / 2, (height - 460) / 3 }));
    RECT frame {};
    for (int tries = 0; tries < 100; ++tries) {
        GetWindowRect(launcher.window(), &frame);
        if (frame.left == placed->position.x)
            break;
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(frame.left, placed->position.x);
    EXPECT_EQ(frame.top, placed->position.y);
    EXPECT_EQ(frame.right - frame.left, 300); // the size is left alone
    EXPECT_NE(GetWindowLongW(launcher.window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

// Wine has no foreground lock, so this shows the switch works across threads and processes, not
// that it beats the lock.
TEST_F(Placement, ForceForegroundTakesTheForegroundFromAnotherProcess)
{
    ScratchFolder scratch;
    write_bytes(scratch.path() / L"stay", "");
    HANDLE probe = start_probe(scratch.path(), L"--window");
    ASSERT_EQ(wait_for_file(scratch.path() / L"report.txt"), "window");
    make_windows_platform({})->bring_to_front(GetProcessId(probe));
    HWND other = FindWindowW(L"QuillProbeWindow", nullptr);
    for (int tries = 0; tries < 100 && GetForegroundWindow() != other; ++tries)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(GetForegroundWindow(), other);

    WindowOnItsOwnThread launcher;
    windows_desktop::force_foreground(launcher.window());
    for (int tries = 0; tries < 100 && GetForegroundWindow() != launcher.window(); ++tries)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(GetForegroundWindow(), launcher.window());

    std::filesystem::remove(scratch.path() / L"stay");
    WaitForSingleObject(probe, 20'000);
    CloseHandle(probe);
}

} // namespace
} // namespace quill::testing
