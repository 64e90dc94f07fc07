/*
 * Tests the launcher window's rules and commands: where a window is placed in a monitor's work
 * area, how screen coordinates are clamped, how a toggle decides between show, hide, move and
 * staying hidden, how the window size follows the grid, and how dark or light is chosen. Pure
 * functions are tested with fixed numbers. The commands, focus loss and toggle go through an
 * AppFixture whose context gets a VisibilityOnlyHost. The tests then read the counts and flags
 * that host records.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "app/window/backdrop.h"
#include "app/window/placement.h"
#include "app/window/toggle.h"
#include "app/window/window_size_rule.h"
#include "app_fixture.h"
#include "visibility_only_host.h"

namespace quill {
namespace {

// The dpi of 144 gives a scale of 144 / 96 = 1.5, so the device size is 626 × 1.5 by 460 × 1.5.
// The window is centred across: x = (1920 − 939) / 2 = 490.5. It sits a third of the way down, not
// centred: y = (1040 − 690) / 3 ≈ 116.67.
TEST(Placement, CentresOnTheWorkAreaInDevicePixelsAtTheMonitorsScale)
{
    // 150 % scaling: a 626 × 460 window is 939 × 690 device pixels.
    auto placement = place_in_work_area(ScreenRect { 0, 0, 1920, 1040 }, 144, WindowSize { 626, 460 });
    EXPECT_DOUBLE_EQ(placement.physical_width, 939);
    EXPECT_DOUBLE_EQ(placement.physical_height, 690);
    EXPECT_DOUBLE_EQ(placement.x, 490.5);
    EXPECT_NEAR(placement.y, 116.67, 0.01);
    // top_left holds the truncated position, while the log line below prints it rounded,
    // (491,117).
    EXPECT_EQ(placement.top_left.x, 490);
    EXPECT_EQ(placement.top_left.y, 116);
    EXPECT_EQ(placement_log_line(144, { 626, 460 }, placement),
        "move_and_show: dpi=144 scale=1.50 logical=626x460 phys=939x690 pos=(491,117)");

    // A work area below a 40 px panel on a second monitor to the right.
    auto right = place_in_work_area(ScreenRect { 1920, 40, 3840, 1080 }, 96, WindowSize { 680, 460 });
    EXPECT_EQ(right.top_left.x, 1920 + 620);
    EXPECT_EQ(right.top_left.y, 40 + 193);
}

TEST(Placement, CoordinatesTruncateTowardZeroAndSaturate)
{
    // Truncation toward zero turns −10.9 into −10, not −11. Values beyond the 32-bit range
    // saturate at its limits, and NaN becomes 0.
    EXPECT_EQ(to_screen_coordinate(-10.9), -10);
    EXPECT_EQ(to_screen_coordinate(1e12), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(to_screen_coordinate(-1e12), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(to_screen_coordinate(std::nan("")), 0);
}

// Each case is the window's visibility, whether a focus loss happened recently, and whether the
// window is on the pointer's monitor. Only a hidden window whose recent blur was on the same
// monitor stays hidden. A visible window hides on its own monitor whatever the blur says, and
// moves otherwise.
TEST(Toggle, DecisionTable)
{
    struct Case {
        bool visible;
        bool blur_recent;
        bool same_monitor;
        ToggleOutcome outcome;
    };
    for (auto [visible, recent, same, outcome] : {
             Case { false, false, false, ToggleOutcome::Show },
             Case { false, true, true, ToggleOutcome::StayHidden },
             Case { false, true, false, ToggleOutcome::Show },
             Case { true, false, true, ToggleOutcome::Hide },
             Case { true, true, true, ToggleOutcome::Hide },
             Case { true, false, false, ToggleOutcome::Move },
             Case { true, true, false, ToggleOutcome::Move },
         })
        EXPECT_EQ(decide_toggle(visible, recent, same), outcome) << visible << recent << same;
}

// The grid size is cols × 66 + 32 wide and rows × 70 + sections × 24 + 108 tall. For example, 9, 4
// and 3 give 594 + 32 = 626 by 280 + 72 + 108 = 460, and zero for all three leaves only the 32 ×
// 108 frame.
TEST(WindowSize, FollowsTheGridAndTheVisibleSections)
{
    EXPECT_EQ(grid_window_size(9, 4, 3), (WindowSize { 626, 460 }));
    EXPECT_EQ(grid_window_size(0, 0, 0), (WindowSize { 32, 108 }));

    settings::Settings defaults;
    EXPECT_EQ(window_size_for(defaults), (WindowSize { 626, 460 }));

    settings::Settings pinned_hidden;
    // The width still follows pinned_columns even though the pinned section is hidden.
    pinned_hidden.pinned_columns = 5;
    pinned_hidden.pinned_rows = 7;
    for (auto& section : pinned_hidden.sections)
        section.visible = section.id != "pinned";
    EXPECT_EQ(window_size_for(pinned_hidden), (WindowSize { 5 * 66 + 32, 296 }));

    settings::Settings none_visible;
    for (auto& section : none_visible.sections)
        section.visible = false;
    // With no section visible, the height falls to the 108 of the bare frame.
    EXPECT_EQ(window_size_for(none_visible).height, 108U);
}

// A million columns made a window no screen holds, and 4294967295 wrapped around to a small one.
TEST(WindowSize, NeverOutgrowsTheLargestGridThePageOffers)
{
    // The cap is 15 columns, 7 rows and 3 sections, giving 1022 × 670.
    const WindowSize largest { 15 * 66 + 32, 7 * 70 + 3 * 24 + 108 };
    // 4294967295 is the largest unsigned 32-bit value. Each count is capped before it is
    // multiplied, so nothing wraps around.
    EXPECT_EQ(grid_window_size(4294967295U, 4294967295U, 4294967295U), largest);
    // The columns and the rows are capped independently of each other.
    EXPECT_EQ(grid_window_size(1'000'000, 1'000'001, 3), largest);
    EXPECT_EQ(grid_window_size(15, 7, 3), largest);

    // Settings from a file go through the same cap, whatever number the file holds.
    for (std::uint32_t huge : { 100U, 1'000'000U, 65'075'263U, 4294967295U }) {
        settings::Settings file;
        file.pinned_columns = huge;
        file.pinned_rows = huge;
        EXPECT_EQ(window_size_for(file), (WindowSize { 15 * 66 + 32, 7 * 70 + 3 * 24 + 108 })) << huge;
    }
    settings::Settings zero;
    zero.pinned_columns = 0;
    zero.pinned_rows = 0;
    // Unlike grid_window_size(0, 0, 0), zero pinned columns and rows in the settings give the
    // default size, not the bare frame.
    EXPECT_EQ(window_size_for(zero), (WindowSize { 626, 460 })) << "0 reads as the default, as the page reads it";
}

// Only the exact settings "light" and "dark" override the desktop. For any other setting, a colour
// scheme of prefer-dark or prefer-light decides, even against the theme name. A "default" scheme
// falls back to the theme name, and a desktop that reports nothing reads as dark.
TEST(Backdrop, DarkOrLightFromTheSettingThenTheDesktop)
{
    DesktopColourScheme silent;
    DesktopColourScheme prefers_dark { "prefer-dark", "Adwaita", false };
    DesktopColourScheme prefers_light { "prefer-light", "Adwaita-dark", false };
    DesktopColourScheme default_scheme_dark_theme { "default", "Adwaita-dark", false };
    DesktopColourScheme default_scheme_light_theme { "default", "Adwaita", false };

    EXPECT_FALSE(resolve_dark("light", prefers_dark));
    EXPECT_TRUE(resolve_dark("dark", prefers_light));
    EXPECT_TRUE(resolve_dark("Light", prefers_dark)); // not exactly "light": the desktop decides
    EXPECT_TRUE(resolve_dark("system", prefers_dark));
    EXPECT_FALSE(resolve_dark("system", prefers_light));
    EXPECT_TRUE(resolve_dark("system", default_scheme_dark_theme));
    EXPECT_FALSE(resolve_dark("system", default_scheme_light_theme));
    EXPECT_TRUE(resolve_dark("system", silent));
    // Both tints share alpha 200 and differ only in their grey level.
    EXPECT_EQ(acrylic_tint(false), (RgbaTint { 240, 240, 240, 200 }));
    EXPECT_EQ(acrylic_tint(true), (RgbaTint { 18, 18, 18, 200 }));
}

// The command's arguments are the grid counts under the names cols, totalRows and sectionCount,
// and the stored size is computed from them as in grid_window_size.
TEST(WindowCommands, ResizeStoresTheSizeAndRejectsWhatIsNoUnsigned32BitNumber)
{
    testing::AppFixture app;
    ASSERT_TRUE(app.call("resize_window", R"({"cols":9,"totalRows":4,"sectionCount":3})"));
    EXPECT_EQ(*app.state->window_size.lock(), (WindowSize { 626, 460 }));

    // A fraction, a negative number and a missing sectionCount are each rejected.
    for (const char* bad : { R"({"cols":9.5,"totalRows":4,"sectionCount":3})",
             R"({"cols":-1,"totalRows":4,"sectionCount":3})", R"({"cols":9,"totalRows":4})" })
        EXPECT_FALSE(app.call("resize_window", bad)) << bad;
    // A rejected call leaves the size stored by the first call in place.
    EXPECT_EQ(*app.state->window_size.lock(), (WindowSize { 626, 460 }));
}

TEST(WindowCommands, BlurHideAndTheDataFolder)
{
    testing::AppFixture app;
    ASSERT_TRUE(app.call("set_blur_hide", R"({"enabled":false})"));
    EXPECT_FALSE(*app.state->blur_hide.lock());
    // A string where a boolean belongs is rejected.
    EXPECT_FALSE(app.call("set_blur_hide", R"({"enabled":"no"})"));

    auto dir = app.call("get_exe_dir");
    ASSERT_TRUE(dir);
    // The answer is the data directory from the fixture's paths, encoded as a JSON string.
    EXPECT_EQ(Json::parse(*dir), app.paths.data_dir.string());
    // No window shell here: the theme switch has nothing to act on and is no error.
    EXPECT_TRUE(app.call("set_vibrancy_theme", R"({"dark":true})"));
}

// The session kind comes from the platform: a batch script kind means windows, and a shell means
// x11 or wayland by the session flag. The toggle command is the program path followed by --toggle.
// That path is single-quoted when it holds spaces or quotes, and an embedded quote is written as
// '\'' so $HOME stays literal. Without a known executable, the bare program name is used.
TEST(SessionCommand, TellsTheSessionKindAndTheToggleCommandToBind)
{
    struct Case {
        ScriptKind script;
        bool wayland;
        std::optional<std::filesystem::path> program;
        std::string kind;
        std::string toggle;
    };
    for (const auto& c :
        std::vector<Case> {
            { ScriptKind::Batch, false, "C:/Quill/quillmere.exe", "windows", "C:/Quill/quillmere.exe --toggle" },
            { ScriptKind::Shell, false, "/usr/bin/quillmere", "x11", "/usr/bin/quillmere --toggle" },
            { ScriptKind::Shell, true, "/usr/bin/quillmere", "wayland", "/usr/bin/quillmere --toggle" },
            // A portable copy in a folder with spaces or quotes: one word for the shortcut's command line.
            { ScriptKind::Shell, true, "/home/u/My Apps/quillmere", "wayland", "'/home/u/My Apps/quillmere' --toggle" },
            { ScriptKind::Shell, true, "/home/u/it's $HOME/q", "wayland", "'/home/u/it'\\''s $HOME/q' --toggle" },
            { ScriptKind::Shell, true, std::nullopt, "wayland", "quillmere --toggle" },
        }) {
        // A fresh fixture per case, because the platform fields must be set before get_session is
        // called.
        testing::AppFixture app;
        app.platform.script_kind = c.script;
        app.platform.wayland_session = c.wayland;
        app.platform.executable = c.program;
        auto answer = app.call("get_session");
        ASSERT_TRUE(answer);
        auto session = Json::parse(*answer);
        EXPECT_EQ(session["kind"], c.kind);
        EXPECT_EQ(session["toggle_command"], c.toggle);
    }
}

} // namespace
} // namespace quill

namespace quill {
namespace {

TEST(FocusLoss, HidesAVisibleLauncherButNotOneAlreadyHidden)
{
    testing::AppFixture app;
    testing::VisibilityOnlyHost host;
    app.context->windows = &host;

    // Losing the focus while shown is the user turning away: hide, and remember it for the grace.
    on_main_focus_changed(*app.context, false);
    EXPECT_EQ(host.hides, 1);
    // The recorded blur is what lets a trigger within the grace keep the launcher hidden.
    EXPECT_TRUE(app.state->last_blur.lock()->has_value());

    // The loss that arrives after a toggle already hid the window must leave no blur behind, or
    // the next trigger within the grace would keep the launcher hidden.
    *app.state->last_blur.lock() = std::nullopt;
    on_main_focus_changed(*app.context, false);
    // The count stays at 1 because the window is already hidden.
    EXPECT_EQ(host.hides, 1);
    EXPECT_FALSE(app.state->last_blur.lock()->has_value());
}

// The host reports monitor 1 whatever monitor the window was shown for, while the pointer is on
// monitor 2.
TEST(Toggle, AWindowTheCompositorKeepsOnAnotherMonitorIsHiddenNotMovedAgain)
{
    testing::AppFixture app;
    testing::VisibilityOnlyHost host;
    host.visible = false;
    host.pointer_monitor = 2;
    host.window_monitor = 1; // wherever it is asked to go
    app.context->windows = &host;

    toggle(*app.context);
    EXPECT_TRUE(host.visible);
    // Still visible, and still reported on monitor 1, the window is hidden here rather than moved.
    // So the toggle compares the pointer with the monitor it showed the window for, not with what
    // the host reports.
    toggle(*app.context);
    EXPECT_FALSE(host.visible) << "the second toggle moved the window again instead of hiding it";

    // A window shown for another monitor still moves to the pointer's: the pointer went to monitor 3.
    toggle(*app.context);
    host.pointer_monitor = 3;
    toggle(*app.context);
    EXPECT_TRUE(host.visible);
    // Two hides with the window ending visible mean the move hid the window and showed it again.
    EXPECT_EQ(host.hides, 2);
    // Stops the context's background work before the locals are destroyed, host first, which the
    // context still points at.
    app.context->background.stop();
}

TEST(Toggle, WithoutTheLauncherWindowDoesNothingAndLeavesBlurHideAlone)
{
    testing::AppFixture app;
    testing::VisibilityOnlyHost host;
    host.exists = false;
    host.visible = false;
    app.context->windows = &host;

    toggle(*app.context);
    EXPECT_EQ(host.shows, 0);
    // blur_hide keeps its default of true when the toggle returns early.
    EXPECT_TRUE(*app.state->blur_hide.lock());

    // The same host with its window present shows it: the check above is not a dead trigger.
    host.exists = true;
    toggle(*app.context);
    EXPECT_EQ(host.shows, 1);
    app.context->background.stop();
}

} // namespace
} // namespace quill
