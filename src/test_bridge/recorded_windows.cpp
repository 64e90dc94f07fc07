/*
 * Stands in for the desktop's launcher window. Each operation updates a small mutex-guarded state
 * (visible, top-left corner, size) where it has one, then records the call through the Record
 * callback. Monitor and pointer queries answer from fixed values, and events are handed to the
 * page host.
 */
#include "test_bridge/recorded_windows.h"

namespace quill::bridge {

namespace {

constexpr MonitorHandle kMonitor = 1;
constexpr ScreenRect kScreen { 0, 0, 1920, 1080 };

} // namespace

void RecordedWindows::note(std::string_view op, Json args)
{
    // Every record names the window "main"; args is left out when the caller passes none.
    Json call { { "op", op }, { "label", "main" } };
    if (!args.is_null())
        call["args"] = std::move(args);
    record_(std::move(call));
}

bool RecordedWindows::main_visible()
{
    std::lock_guard lock(mutex_);
    return visible_;
}

ScreenPoint RecordedWindows::pointer()
{
    // (0 + 1920) / 2 = 960 and (0 + 1080) / 2 = 540.
    return { (kScreen.left + kScreen.right) / 2, (kScreen.top + kScreen.bottom) / 2 };
}

std::optional<MonitorInfo> RecordedWindows::monitor_at(ScreenPoint)
{
    // The same monitor answers for any point.
    return MonitorInfo { kMonitor, kScreen, 96 };
}

MonitorHandle RecordedWindows::main_monitor()
{
    return kMonitor;
}

std::optional<ScreenRect> RecordedWindows::main_rect()
{
    std::lock_guard lock(mutex_);
    // Built from the last move and resize: a move to (100, 50) and a resize to 800 x 600 give left
    // 100, top 50, right 900, bottom 650.
    return ScreenRect { top_left_.x, top_left_.y, top_left_.x + static_cast<int>(width_),
        top_left_.y + static_cast<int>(height_) };
}

Status RecordedWindows::show_main()
{
    {
        std::lock_guard lock(mutex_);
        visible_ = true;
    }
    // The call is recorded after the lock is released, so the Record callback never runs under
    // this window's mutex.
    note("show-main");
    return {};
}

Status RecordedWindows::hide_main()
{
    {
        std::lock_guard lock(mutex_);
        visible_ = false;
    }
    note("hide-main");
    return {};
}

Status RecordedWindows::focus_main()
{
    note("focus-main");
    return {};
}

void RecordedWindows::force_foreground_main()
{
    note("foreground-main");
}

void RecordedWindows::move_main(ScreenPoint top_left)
{
    {
        std::lock_guard lock(mutex_);
        top_left_ = top_left;
    }
    note("move-main", Json { { "x", top_left.x }, { "y", top_left.y } });
}

Status RecordedWindows::resize_main(std::uint32_t width, std::uint32_t height)
{
    {
        std::lock_guard lock(mutex_);
        width_ = width;
        height_ = height;
    }
    note("resize-main", Json { { "width", width }, { "height", height } });
    return {};
}

Status RecordedWindows::apply_mica(bool dark)
{
    note("mica", Json { { "dark", dark } });
    return {};
}

Status RecordedWindows::apply_acrylic(RgbaTint tint)
{
    note("acrylic",
        Json { { "red", tint.red }, { "green", tint.green }, { "blue", tint.blue }, { "alpha", tint.alpha } });
    return {};
}

Status RecordedWindows::run_script_in_main(std::string script)
{
    note("script", Json { { "script", std::move(script) } });
    return {};
}

Status RecordedWindows::emit(std::string_view event, const Json& payload)
{
    return pages_.emit(event, payload);
}

// Shows the window without touching its position or size, and records this as present-main rather
// than show-main.
void RecordedWindows::present()
{
    {
        std::lock_guard lock(mutex_);
        visible_ = true;
    }
    note("present-main");
}

} // namespace quill::bridge
