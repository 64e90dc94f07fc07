// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/windows/windows_platform.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

class RunningProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_bytes(scratch.path() / L"stay", "");
        process = start_probe(scratch.path(), L"--window");
        ASSERT_NE(process, nullptr);
        pid = GetProcessId(process);
        answer = wait_for_file(scratch.path() / L"report.txt").value_or("no answer");
    }
    void TearDown() override
    {
        std::filesystem::remove(scratch.path() / L"stay");
        if (WaitForSingleObject(process, 20'000) != WAIT_OBJECT_0)
            TerminateProcess(process, 1);
        CloseHandle(process);
    }

    ScratchFolder scratch;
    HANDLE process = nullptr;
    DWORD pid = 0;
    std::string answer;
    std::unique_ptr<Platform> platform = make_windows_platform({});
};

TEST_F(RunningProbe, ProcessListNamesItsProgramFile)
{
    auto processes = platform->running_processes();
    ASSERT_TRUE(processes);
    auto found = std::find_if(
        processes->begin(), processes->end(), [&](const ProcessEntry& entry) { return entry.pid == pid; });
    ASSERT_NE(found, processes->end());
    EXPECT_EQ(found->executable_name, "quill-probe.exe");
}

// Needs a display (the tests' Xvfb); Wine has no foreground lock, so raising always succeeds there.
TEST_F(RunningProbe, BringToFrontRestoresAndRaisesItsWindow)
{
    if (answer == "no window")
        GTEST_SKIP() << "no display for windows";
    ASSERT_EQ(answer, "window");
    HWND window = FindWindowW(L"QuillProbeWindow", nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(IsIconic(window));

    platform->bring_to_front(pid);
    // The probe handles the restore on its own thread.
    for (int tries = 0; tries < 200 && IsIconic(window); ++tries)
        Sleep(10);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(GetForegroundWindow(), window);
}

TEST(Processes, BringToFrontOfAProcessWithoutWindowsDoesNothing)
{
    auto platform = make_windows_platform({});
    platform->bring_to_front(GetCurrentProcessId()); // the test program has no window
    platform->bring_to_front(0xFFFFFFF0); // no such process
}

} // namespace
} // namespace quill::testing
