// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellapi.h>
// clang-format on

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/command_items/script_text.h"
#include "core/launching/windows_command_line.h"
#include "core/launching/windows_system_programs.h"
#include "core/text/path_text.h"
#include "platform/windows/process_start.h"
#include "platform/windows/program_folders.h"
#include "platform/windows/system_theme.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_platform.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using windows_desktop::narrow;
using windows_desktop::wide;

// The convention must give back every argument exactly as the system's own splitter reads it.
TEST(WindowsCommandLine, RoundTripsThroughTheSystemsSplitter)
{
    const std::vector<std::string> arguments {
        "C:\\Program Files\\App\\app.exe",
        "",
        "plain",
        "two words",
        "tab\there",
        "say \"hi\"",
        "trailing\\",
        "trailing space\\",
        "C:\\dir with space\\\\",
        "\\\\server\\share\\\"quoted\"\\",
        "a&b|c;d^e%PATH%(x)<y>",
        "\"",
        "\\\"",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
    };
    for (bool quote_last : { false, true }) {
        const std::wstring line = wide(launching::windows_command_line(arguments, quote_last));
        int count = 0;
        wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
        ASSERT_NE(split, nullptr);
        std::vector<std::string> read;
        for (int i = 0; i < count; ++i)
            read.push_back(narrow(split[i]));
        LocalFree(split);
        EXPECT_EQ(read, arguments) << narrow(line);
    }
}

// A folder name with what a command interpreter acts on. ("|", "<" and ">" cannot be in a Windows
// file name.) If an interpreter read it, "mkdir canary" would run in the working folder, and
// %OS% would turn into the system's name so the file would not be found.
const std::wstring hostile_name = L"q & mkdir canary & ^x; %OS% (1) y";
// Wine's ShellExecuteExW expands %NAME% in every file name (Windows only with
// SEE_MASK_DOENVSUBST), so the association path is checked here without "%".
const std::wstring hostile_name_without_percent = L"a & mkdir canary & ^x; (1) y";

class HostileFolder : public ::testing::Test {
protected:
    explicit HostileFolder(std::wstring name = hostile_name)
        : name_(std::move(name))
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::is_regular_file(probe_program())) << probe_program();
        folder = scratch.path() / name_;
        std::filesystem::create_directories(folder);
        probe = folder / L"quill-probe.exe";
        std::filesystem::copy_file(probe_program(), probe);
        // Anything an interpreter ran would run here.
        previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(scratch.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_folder);
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / L"canary"))
            << "a command interpreter ran part of the path";
    }

    std::wstring name_;
    ScratchFolder scratch;
    std::filesystem::path folder;
    std::filesystem::path probe;
    std::filesystem::path previous_folder;
    std::unique_ptr<Platform> platform = make_windows_platform({});
};

class HostileFolderWithoutPercent : public HostileFolder {
protected:
    HostileFolderWithoutPercent()
        : HostileFolder(hostile_name_without_percent)
    {
    }
};

TEST_F(HostileFolderWithoutPercent, DefaultHandlerStartsExactlyThatProgram)
{
    auto opened = platform->open_with_default_handler(probe);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(wait_for_file(folder / L"report.txt"), "");
}

TEST_F(HostileFolder, OpenFolderWithGivesTheProgramThePathAsOneArgument)
{
    ASSERT_TRUE(platform->open_folder_with(path_text(probe), folder));
    EXPECT_EQ(wait_for_file(folder / L"report.txt"), path_text(folder) + "\n");
}

// cmd expands %NAME% in any command line it reads, so a batch file's own path must hold no "%";
// ours lies in the temporary folder under a random name.
// Elevated, the shell starts the file through its association; Wine runs it without elevation,
// so that start shows only that the path reaches cmd intact.
TEST_F(HostileFolderWithoutPercent, BatchFileRunsInCmdAndWritesItsOutput)
{
    for (bool elevated : { false, true }) {
        SCOPED_TRACE(elevated ? "elevated" : "plain");
        // The script of a command item, through the same text the launcher writes.
        const auto output_file = folder / (elevated ? L"elevated.txt" : L"plain.txt");
        const std::string output = path_text(output_file);
        const auto text
            = command_items::batch_file_text(command_items::runnable_lines("echo first> \"" + output
                                                 + "\"\r\nREM skipped\r\n  echo second>> \"" + output + "\""),
                false);
        const auto script = folder / (elevated ? L"quill_cmd_elevated.bat" : L"quill_cmd_plain.bat");
        write_bytes(script, text);
        auto started = platform->run_command_script(script, elevated);
        ASSERT_TRUE(started) << started.error();
        auto written = wait_for_file(output_file);
        ASSERT_TRUE(written);
        // cmd may still be writing the second line when the file appears.
        for (int tries = 0; tries < 100 && written->find("second") == std::string::npos; ++tries) {
            Sleep(50);
            written = file_text(output_file);
        }
        EXPECT_EQ(*written, "first\r\nsecond\r\n");
    }
}

TEST(Launching, MissingProgramsFailWithTheSystemsReason)
{
    auto platform = make_windows_platform({});
    ScratchFolder scratch;
    auto opened = platform->open_with_default_handler(scratch.path() / L"missing.exe");
    EXPECT_FALSE(opened);
    auto started = platform->open_folder_with("quill-no-such-program", scratch.path());
    ASSERT_FALSE(started);
    EXPECT_FALSE(started.error().empty());
}

// Wine has no elevation: "runas" runs the file unelevated, so only the refusal's text is checked.
TEST(Launching, ElevatedStartOfAMissingFileReportsTheShellsCode)
{
    auto platform = make_windows_platform({});
    ScratchFolder scratch;
    auto started = platform->run_elevated(scratch.path() / L"missing.exe", {});
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), "ShellExecuteW failed (code 2)");
}

// Wine has no elevation: "runas" runs the program unelevated, which shows what it was given.
TEST(Launching, ElevatedStartPassesTheArgumentsWhole)
{
    auto platform = make_windows_platform({});
    ScratchFolder scratch;
    const auto probe = scratch.path() / L"quill-probe.exe";
    std::filesystem::copy_file(probe_program(), probe);
    auto started = platform->run_elevated(probe, { "two words", "x;y", "say \"hi\"" });
    ASSERT_TRUE(started) << started.error();
    EXPECT_EQ(wait_for_file(scratch.path() / L"report.txt"), "two words\nx;y\nsay \"hi\"\n");
}

// The search for a bare program name looks in the launcher's folder and the current folder before
// the system's: the system's own programs must start from the system's folders even with files of
// their names in the current folder (here copies of the probe, which would report that they ran).
class SameNamedProgramsInTheCurrentFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto* name : { L"cmd.exe", L"reg.exe", L"explorer.exe", L"wt.exe" })
            std::filesystem::copy_file(probe_program(), scratch.path() / name);
        previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(scratch.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_folder);
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / L"report.txt"))
            << "a program of the current folder ran in place of the system's";
    }

    ScratchFolder scratch;
    std::filesystem::path previous_folder;
};

TEST_F(SameNamedProgramsInTheCurrentFolder, TheRegistryToolIsTheSystems)
{
    DWORD light = 1;
    ASSERT_EQ(
        RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme", REG_DWORD, &light, sizeof light),
        ERROR_SUCCESS);
    const bool dark = windows_desktop::system_prefers_dark();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalizeKey, L"AppsUseLightTheme");
    EXPECT_FALSE(dark); // the probe in reg's place prints nothing, which reads as dark
}

TEST_F(SameNamedProgramsInTheCurrentFolder, TheCommandPromptIsTheSystems)
{
    const auto folders = windows_desktop::program_folders();
    auto started
        = windows_desktop::start_detached(launching::folder_opener_start("cmd", path_text(scratch.path()), folders));
    ASSERT_TRUE(started) << started.error();
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, *started);
    ASSERT_NE(process, nullptr);
    wchar_t image[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH + 1;
    const bool named = QueryFullProcessImageNameW(process, 0, image, &size);
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 20'000);
    CloseHandle(process);
    ASSERT_TRUE(named);
    EXPECT_EQ(_wcsicmp(image, wide(launching::system_program_path(folders.system, "cmd.exe")).c_str()), 0)
        << narrow(image);
}

} // namespace
} // namespace quill::testing
