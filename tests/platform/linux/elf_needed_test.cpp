// Console or window program, told from the libraries real programs of this system need.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/elf_needed.h"
#include "support/temp_dir.h"

namespace quill::linux_desktop {
namespace {

namespace fs = std::filesystem;

TEST(ElfNeeded, ProgramsThatLinkADisplayClientOpenWindowsAndTheRestRunInATerminal)
{
    struct Case {
        fs::path program;
        bool console;
    };
    // xdotool needs libX11 (it works on windows); ls, sh and python3 need no display client.
    const Case cases[] = {
        { "/usr/bin/xdotool", false },
        { "/usr/bin/ls", true },
        { "/bin/sh", true },
        { fs::canonical("/usr/bin/python3"), true },
    };
    // Each program must be installed, because a missing file also reads as not console and would
    // hide a wrong answer. python3 is checked at its canonical path, the file the name leads to.
    for (const auto& [program, console] : cases) {
        ASSERT_TRUE(fs::exists(program)) << program << ": install it (scripts/install-deps.sh)";
        EXPECT_EQ(is_console_program(program), console) << program;
    }
    // The needed list holds sonames as written, so both libX11.so.6 and libc.so.6 are matched by
    // exact name.
    auto xdotool = elf_needed_libraries("/usr/bin/xdotool");
    ASSERT_TRUE(xdotool);
    EXPECT_NE(std::find(xdotool->begin(), xdotool->end(), "libX11.so.6"), xdotool->end());
    EXPECT_NE(std::find(xdotool->begin(), xdotool->end(), "libc.so.6"), xdotool->end());
}

TEST(ElfNeeded, WindowLibrariesAreKnownByTheirSonames)
{
    // One window library next to libc is enough. The negative list shows that console libraries do
    // not count, and neither does a name that only starts like libX11.
    for (const char* library : { "libgtk-3.so.0", "libgtk-4.so.1", "libQt5Gui.so.5", "libQt6Gui.so.6", "libX11.so.6",
             "libxcb.so.1", "libwayland-client.so.0", "libSDL2-2.0.so.0", "libSDL3.so.0" })
        EXPECT_TRUE(needs_window_library({ "libc.so.6", library })) << library;
    EXPECT_FALSE(needs_window_library({ "libc.so.6", "libncursesw.so.6", "libtinfo.so.6", "libX11-xcb-less.so" }));
    EXPECT_FALSE(needs_window_library({}));
}

TEST(ElfNeeded, WhatIsNoReadableElfProgramIsNeverCalledConsole)
{
    testing::TempDir scratch;
    auto script = scratch / "tool.sh";
    testing::write_executable(script, "#!/bin/sh\necho hi\n");
    auto cut = scratch / "cut-short";
    auto whole = testing::read_file("/usr/bin/ls");
    // The first 80 bytes keep the start of the file, ELF magic included, but not the rest.
    testing::write_file(cut, whole.substr(0, 80));
    // A script, a cut ELF, a missing path and a directory all give no library list, and each is
    // reported as not console.
    for (const auto& file : { script, cut, scratch / "missing", scratch.path() }) {
        EXPECT_FALSE(elf_needed_libraries(file)) << file;
        EXPECT_FALSE(is_console_program(file)) << file;
    }
}

} // namespace
} // namespace quill::linux_desktop
