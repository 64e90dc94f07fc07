// clang-format off
#include <windows.h> // first: the headers below use its types
// clang-format on

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/wide_text.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using windows_desktop::SingleInstance;

std::string probe_answer(const std::filesystem::path& folder, const std::wstring& argument)
{
    HANDLE process = start_probe(folder, argument);
    auto answer = wait_for_file(folder / L"report.txt");
    WaitForSingleObject(process, 20'000);
    CloseHandle(process);
    return answer.value_or("no answer");
}

TEST(SingleInstance, OneHolderPerSessionAcrossProcesses)
{
    ScratchFolder scratch;
    {
        auto held = SingleInstance::claim();
        ASSERT_TRUE(held);
        EXPECT_FALSE(SingleInstance::claim()); // a second start inside the same process too
        EXPECT_EQ(probe_answer(scratch.path(), L"--claim-mutex"), "taken");
    }
    EXPECT_EQ(probe_answer(scratch.path(), L"--claim-mutex"), "claimed");
}

TEST(SingleInstance, MarkGoesWithAHolderThatIsEnded)
{
    ScratchFolder scratch;
    HANDLE holder = start_probe(scratch.path(), L"--hold-mutex");
    ASSERT_EQ(wait_for_file(scratch.path() / L"report.txt"), "holding");
    EXPECT_FALSE(SingleInstance::claim());
    TerminateProcess(holder, 1);
    WaitForSingleObject(holder, 20'000);
    CloseHandle(holder);
    EXPECT_TRUE(SingleInstance::claim());
}

// The mark is the session's: a mutex of that name in the machine-wide namespace (another user's
// launcher, or any program taking the name first) does not turn this start away.
TEST(SingleInstance, MarkIsInTheSessionsNamespace)
{
    HANDLE machine_wide = CreateMutexW(nullptr, FALSE, L"Global\\TarnwickLauncher_SI");
    ASSERT_NE(machine_wide, nullptr);
    {
        auto held = SingleInstance::claim();
        EXPECT_TRUE(held);
        HANDLE session = OpenMutexW(SYNCHRONIZE, FALSE, L"Local\\TarnwickLauncher_SI");
        EXPECT_NE(session, nullptr);
        if (session != nullptr)
            CloseHandle(session);
    }
    CloseHandle(machine_wide);
}

} // namespace
} // namespace quill::testing
