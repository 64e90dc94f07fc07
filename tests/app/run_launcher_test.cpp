// The start-up sequence over a desktop that could not make the launcher window: a shell that cannot
// go on without it ends start-up with status 1, the data folder complete, and nothing of the desktop
// started; a shell that can goes on to its event loop as before. And quitting while many window
// calls are still queued: none of them reaches the window host once the shell has released it.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands/register.h"
#include "app/host/page_protocol.h"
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
    void stop_input() override { calls.emplace_back("stop_input"); }
    void release_windows() override { calls.emplace_back("release_windows"); }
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
    EXPECT_EQ(shell.calls, (std::vector<std::string> { "create_main_window", "stop_input", "release_windows" }));
    EXPECT_TRUE(std::filesystem::exists(data / "launcher.db"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "icons"));
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "settings.json"));
}

TEST_F(RunLauncher, AShellThatCanGoOnWithoutItsWindowRunsItsLoop)
{
    shell.can_go_on = true;
    EXPECT_EQ(run_launcher(shell, platform, table), 0);
    EXPECT_EQ(shell.calls,
        (std::vector<std::string> { "create_main_window", "start_key_watcher", "create_tray", "run_event_loop",
            "stop_input", "release_windows" }));
}

// A desktop that keeps the handlers start-up gives it (double taps, the tray) for the test to drive,
// and does nothing else that the tests look at.
struct DrivenShell : DesktopShell {
    host::PageHost* pages = nullptr;
    std::function<void()> double_tap;
    std::function<void(TrayEntry)> tray;

    Status start_key_watcher(TriggerMode&, std::function<void()> on_double_tap) override
    {
        double_tap = std::move(on_double_tap);
        return {};
    }
    DesktopColourScheme colour_scheme() override { return {}; }
    void watch_main_focus(std::function<void(bool)>) override { }
    Status create_tray(std::function<void(TrayEntry)> on_entry) override
    {
        tray = std::move(on_entry);
        return {};
    }
    Status present_main() override { return {}; }
    void quit(int) override { }
    void stop_input() override { }
    void release_windows() override { }
};

// A desktop whose loop has one page open and chooses the tray's "show", then "settings", then quits.
struct TrayShell final : DrivenShell {
    std::vector<Json> heard;

    WindowHost* create_main_window(host::PageHost& page_host) override
    {
        pages = &page_host;
        return nullptr;
    }
    bool can_run_without_main_window() override { return true; }
    int run_event_loop() override
    {
        pages->open_page("main", [this](const Json& message) { heard.push_back(message); });
        tray(TrayEntry::Show);
        tray(TrayEntry::Settings);
        tray(TrayEntry::Quit);
        return 0;
    }
};

// "quillmere --show" and the tray's show entry bring the page up to date as a toggle's showing does.
TEST_F(RunLauncher, ShowingFromTheTrayOrTheCommandLineTellsThePageItIsShown)
{
    TrayShell tray_shell;
    EXPECT_EQ(run_launcher(tray_shell, platform, table), 0);
    EXPECT_EQ(tray_shell.heard,
        (std::vector<Json> {
            host::event_message("launcher-show", nullptr), host::event_message("navigate", "settings") }));
}

// Holds every window call back until it opens, so that a quit finds them all still queued.
class Gate {
public:
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass()
    {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
};

// A window host that counts the calls reaching it before and after its shell released it. The
// shell keeps it alive throughout, so a late call is counted rather than a crash.
struct CountingHost final : WindowHost {
    Gate& gate;
    const std::atomic<bool>& released;
    std::atomic<int> reached { 0 };
    std::atomic<int> resizes { 0 };
    std::atomic<int> late { 0 };

    CountingHost(Gate& gate, const std::atomic<bool>& released)
        : gate(gate)
        , released(released)
    {
    }
    void arrive()
    {
        gate.pass();
        (released.load() ? late : reached).fetch_add(1);
    }
    Status arrived()
    {
        arrive();
        return {};
    }

    bool main_exists() override
    {
        arrive();
        return true;
    }
    bool main_visible() override
    {
        arrive();
        return false;
    }
    ScreenPoint pointer() override
    {
        arrive();
        return {};
    }
    std::optional<MonitorInfo> monitor_at(ScreenPoint) override
    {
        arrive();
        return MonitorInfo { 1, { 0, 0, 1920, 1080 } };
    }
    MonitorHandle main_monitor() override
    {
        arrive();
        return 1;
    }
    std::optional<ScreenRect> main_rect() override
    {
        arrive();
        return ScreenRect {};
    }
    Status show_main() override { return arrived(); }
    Status hide_main() override { return arrived(); }
    Status focus_main() override { return arrived(); }
    void force_foreground_main() override { arrive(); }
    void move_main(ScreenPoint) override { arrive(); }
    Status resize_main(std::uint32_t, std::uint32_t) override
    {
        arrive();
        resizes.fetch_add(1);
        return {};
    }
    Status apply_mica(bool) override { return arrived(); }
    Status apply_acrylic(RgbaTint) override { return arrived(); }
    Status run_script_in_main(std::string) override { return arrived(); }
    Status emit(std::string_view, const Json&) override { return arrived(); }
};

// A desktop whose event loop queues many window commands from the page and many double taps, none
// of which can reach the window before the tray's quit entry is chosen, and then quits.
struct BusyShell final : DrivenShell {
    static constexpr int kWindowCommands = 800;
    static constexpr int kDoubleTaps = 20;

    Gate gate;
    std::atomic<bool> released { false };
    CountingHost windows { gate, released };
    int resizes_before_loop = 0;
    int exit_status = -1;
    std::vector<std::string> steps;

    WindowHost* create_main_window(host::PageHost& page_host) override
    {
        pages = &page_host;
        return &windows;
    }
    int run_event_loop() override
    {
        resizes_before_loop = windows.resizes.load();
        gate.close();
        for (int i = 0; i < kWindowCommands; ++i)
            pages->invoke("resize_window", R"({"cols": 9, "totalRows": 2, "sectionCount": 3})", [](CommandReply) {});
        for (int i = 0; i < kDoubleTaps; ++i)
            double_tap();
        tray(TrayEntry::Quit);
        return exit_status;
    }
    void quit(int status) override
    {
        exit_status = status;
        gate.open();
    }
    void stop_input() override { steps.emplace_back("stop_input"); }
    void release_windows() override
    {
        steps.emplace_back("release_windows");
        released.store(true);
    }
};

TEST_F(RunLauncher, QuittingWithWindowCallsQueuedFinishesThemBeforeTheWindowsAreReleased)
{
    BusyShell busy;
    EXPECT_EQ(run_launcher(busy, platform, table), 0);
    EXPECT_EQ(busy.steps, (std::vector<std::string> { "stop_input", "release_windows" }));
    EXPECT_EQ(busy.windows.late.load(), 0);
    // Every queued command ran, before the release: the pool was drained, not dropped.
    EXPECT_EQ(busy.windows.resizes.load() - busy.resizes_before_loop, BusyShell::kWindowCommands);
    // The double taps' toggles reached the window too (each asks whether it exists first).
    EXPECT_GE(busy.windows.reached.load(), BusyShell::kWindowCommands + BusyShell::kDoubleTaps);
}

} // namespace
} // namespace quill
