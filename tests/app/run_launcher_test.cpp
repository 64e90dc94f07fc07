// The start-up sequence over a desktop that could not make the launcher window: a shell that cannot
// go on without it ends start-up with status 1, the data folder complete, and nothing of the desktop
// started; a shell that can goes on to its event loop as before.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/register.h"
#include "app/startup/run_launcher.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dir.h"

namespace quill {
namespace {

using testing::TempDir;

// A desktop whose window cannot be made; it records what start-up asks of it.
struct WindowlessShell final : DesktopShell {
    bool can_go_on = false;
    std::vector<std::string> calls;

    WindowHost* create_main_window(host::PageHost&) override
    {
        calls.emplace_back("create_main_window");
        return nullptr;
    }
    bool can_run_without_main_window() override { return can_go_on; }
    Status start_key_watcher(TriggerMode&, std::function<void()>) override
    {
        calls.emplace_back("start_key_watcher");
        return {};
    }
    DesktopColourScheme colour_scheme() override { return {}; }
    void watch_main_focus(std::function<void(bool)>) override { calls.emplace_back("watch_main_focus"); }
    Status create_tray(std::function<void(TrayEntry)>) override
    {
        calls.emplace_back("create_tray");
        return {};
    }
    Status present_main() override { return {}; }
    int run_event_loop() override
    {
        calls.emplace_back("run_event_loop");
        return 0;
    }
    void quit(int) override { }
    void shut_down() override { calls.emplace_back("shut_down"); }
};

struct RunLauncher : ::testing::Test {
    TempDir data;
    FakePlatform platform;
    CommandTable table = make_command_table();
    WindowlessShell shell;
    void SetUp() override { platform.executable = data / "quillmere"; }
};

TEST_F(RunLauncher, AShellThatNeedsItsWindowEndsStartUpWithTheDataFolderComplete)
{
    EXPECT_EQ(run_launcher(shell, platform, table), 1);
    EXPECT_EQ(shell.calls, (std::vector<std::string> { "create_main_window", "shut_down" }));
    EXPECT_TRUE(std::filesystem::exists(data / "launcher.db"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "icons"));
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "settings.json"));
}

TEST_F(RunLauncher, AShellThatCanGoOnWithoutItsWindowRunsItsLoop)
{
    shell.can_go_on = true;
    EXPECT_EQ(run_launcher(shell, platform, table), 0);
    EXPECT_EQ(shell.calls,
        (std::vector<std::string> {
            "create_main_window", "start_key_watcher", "create_tray", "run_event_loop", "shut_down" }));
}

} // namespace
} // namespace quill
