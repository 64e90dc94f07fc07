#include <string>

#include <gtest/gtest.h>

#include "core/launching/windows_system_programs.h"

namespace quill::testing {
namespace {

using launching::folder_opener_start;
using launching::WindowsProgramFolders;
using launching::WindowsStart;

const WindowsProgramFolders folders { "C:\\Windows\\system32", "C:\\Windows",
    "C:\\Users\\A B\\AppData\\Local\\Microsoft\\WindowsApps", true };

// A folder with a space, a ";" (Windows Terminal's command separator) and a trailing backslash
// before the closing quote.
const std::string folder = "C:\\Work\\a b;c\\";

void expect_start(const WindowsStart& start, const WindowsStart& expected)
{
    EXPECT_EQ(start.application, expected.application);
    EXPECT_EQ(start.command_line, expected.command_line);
    EXPECT_EQ(start.working_folder, expected.working_folder);
    EXPECT_EQ(start.new_console, expected.new_console);
}

TEST(FolderOpenerStart, SystemProgramsByTheirFullPaths)
{
    const struct {
        std::string program;
        WindowsProgramFolders folders;
        WindowsStart expected;
    } cases[] = {
        { "explorer", folders,
            { "C:\\Windows\\explorer.exe", "\"C:\\Windows\\explorer.exe\" \"C:\\Work\\a b;c\\\\\"", "", false } },
        // The folder is where Windows Terminal starts, not a command line for it to run.
        { "wt", folders,
            { "C:\\Users\\A B\\AppData\\Local\\Microsoft\\WindowsApps\\wt.exe",
                "\"C:\\Users\\A B\\AppData\\Local\\Microsoft\\WindowsApps\\wt.exe\" -d \"C:\\Work\\a b\\;c\\\\\"",
                folder, false } },
        // The command prompt starts in the folder, in a console of its own; the folder is no command.
        { "cmd", folders, { "C:\\Windows\\system32\\cmd.exe", "\"C:\\Windows\\system32\\cmd.exe\"", folder, true } },
        { "CMD", folders, { "C:\\Windows\\system32\\cmd.exe", "\"C:\\Windows\\system32\\cmd.exe\"", folder, true } },
        // Without Windows Terminal a terminal still opens in the folder: the command prompt's.
        { "wt", { "C:\\Windows\\system32\\", "C:\\Windows", "", false },
            { "C:\\Windows\\system32\\cmd.exe", "\"C:\\Windows\\system32\\cmd.exe\"", folder, true } },
        // Any other program is the caller's: searched as given, the folder its one argument.
        { "C:\\Tools\\viewer.exe", folders, { "", "C:\\Tools\\viewer.exe \"C:\\Work\\a b;c\\\\\"", "", false } },
    };
    for (const auto& [program, program_folders, expected] : cases) {
        SCOPED_TRACE(program);
        expect_start(folder_opener_start(program, folder, program_folders), expected);
    }
}

} // namespace
} // namespace quill::testing
