// Test entry point under Wine: a crash must fail the run, but Wine may report an access violation
// as exit code 0, so an unhandled exception ends the process with a code of our own.

#include <cstdio>

#include <gtest/gtest.h>
#include <windows.h>

namespace {

constexpr UINT crashed_exit_code = 99;

LONG WINAPI end_with_crash_code(EXCEPTION_POINTERS* exception)
{
    std::fprintf(stderr, "unhandled exception 0x%08lx\n", exception->ExceptionRecord->ExceptionCode);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), crashed_exit_code);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

int main(int argc, char** argv)
{
    SetUnhandledExceptionFilter(end_with_crash_code);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
