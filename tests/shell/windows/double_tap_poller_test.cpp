// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/windows/wall_clock.h"
#include "shell/windows/double_tap_poller.h"

namespace quill::testing {
namespace {

using namespace std::chrono_literals;
using windows_desktop::DoubleTapPoller;

void tap(WORD virtual_key)
{
    INPUT press {};
    press.type = INPUT_KEYBOARD;
    press.ki.wVk = virtual_key;
    INPUT release = press;
    release.ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &press, sizeof press);
    std::this_thread::sleep_for(100ms);
    SendInput(1, &release, sizeof release);
    std::this_thread::sleep_for(100ms);
}

class Poller : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wine delivers keyboard input only through its X11 driver.
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display for keyboard input";
    }
    std::vector<std::uint64_t> releases()
    {
        std::lock_guard lock(mutex);
        return seen;
    }

    TriggerMode mode;
    std::mutex mutex;
    std::vector<std::uint64_t> seen;
    DoubleTapPoller poller { mode, [this](std::uint64_t at) {
                                std::lock_guard lock(mutex);
                                seen.push_back(at);
                            } };
};

// Synthetic key presses reach the system's key state under Wine as on Windows; presses typed into
// other programs do not (Wine sees keys only in its own windows), so only these are checked.
TEST_F(Poller, ReportsEachReleaseOfEitherSideOfTheChosenKeyOnly)
{
    const auto before = windows_desktop::unix_milliseconds_now();
    tap(VK_LCONTROL);
    tap(VK_RCONTROL);
    tap(VK_LSHIFT); // not the chosen key
    auto got = releases();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_GE(got[0], before);
    EXPECT_GE(got[1] - got[0], 100u); // release to release, at the poll's resolution

    mode.double_tap_key = static_cast<std::uint8_t>(DoubleTapKey::Shift);
    std::this_thread::sleep_for(30ms);
    tap(VK_RSHIFT);
    tap(VK_LCONTROL);
    EXPECT_EQ(releases().size(), 3u);
}

TEST_F(Poller, IgnoresTheKeyboardWhileACombinationIsTheTrigger)
{
    mode.combination_active = true;
    std::this_thread::sleep_for(30ms);
    tap(VK_LCONTROL);
    tap(VK_LCONTROL);
    EXPECT_TRUE(releases().empty());
}

} // namespace
} // namespace quill::testing
