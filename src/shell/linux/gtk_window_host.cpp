/*
 * Carries out the launcher's requests on its "main" window by handing each one to the UI thread
 * through ui_.call and waiting for the answer; emit alone posts without waiting. When the call
 * yields nothing, queries fall back to false, zero, an empty point or no value, and actions fail
 * with kShellEnded. GDK works in logical units, while callers use device pixels, so positions and
 * sizes are multiplied by the scale factor on the way out and divided by it on the way in.
 * Backdrop materials are always refused.
 */
#include "shell/linux/gtk_window_host.h"

#include <algorithm>

#include <gdk/gdkx.h>

#include "app/host/page_protocol.h"
#include "shell/linux/page_shell.h"
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

namespace quill::linux_shell {

namespace {

constexpr const char* kShellEnded = "the window shell has ended";
constexpr const char* kNoMainWindow = "window 'main' not found";

int scale_of(GdkMonitor* monitor)
{
    // A missing monitor counts as scale 1, so callers never divide by zero for lack of one.
    return monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
}

} // namespace

// Runs `work` on the main window on the UI thread and hands back its Status; a missing window
// gives kNoMainWindow. `work` is captured by reference, which holds because the result is read
// after the call has run it.
template <typename Work> Status GtkWindowHost::on_main_window(Work work)
{
    auto done = ui_.call([this, &work]() -> Status {
        auto* window = pages_.window("main");
        if (window == nullptr)
            return fail(kNoMainWindow);
        work(window);
        return {};
    });
    return done ? *done : fail(kShellEnded);
}

bool GtkWindowHost::main_exists()
{
    return ui_.call([this] { return pages_.window("main") != nullptr; }).value_or(false);
}

bool GtkWindowHost::main_visible()
{
    return ui_
        .call([this] {
            auto* window = pages_.window("main");
            return window != nullptr && gtk_widget_get_visible(GTK_WIDGET(window));
        })
        .value_or(false);
}

ScreenPoint GtkWindowHost::pointer()
{
    return ui_
        .call([] {
            GdkDisplay* display = gdk_display_get_default();
            GdkDevice* device = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
            int x = 0;
            int y = 0;
            // GDK gives logical units; at scale 2 the position (800, 450) becomes (1600, 900).
            gdk_device_get_position(device, nullptr, &x, &y);
            GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
            int scale = scale_of(monitor);
            return ScreenPoint { x * scale, y * scale };
        })
        .value_or(ScreenPoint {});
}

std::optional<MonitorInfo> GtkWindowHost::monitor_at(ScreenPoint point)
{
    // The point is scaled down by the primary monitor's factor to find its monitor, then the work
    // area is scaled up by that monitor's own factor. With a primary at scale 2, (3000, 1000) is
    // looked up at (1500, 500).
    return ui_
        .call([point]() -> std::optional<MonitorInfo> {
            GdkDisplay* display = gdk_display_get_default();
            GdkMonitor* primary = gdk_display_get_primary_monitor(display);
            // Without a primary monitor, the first monitor's scale is used.
            if (primary == nullptr && gdk_display_get_n_monitors(display) > 0)
                primary = gdk_display_get_monitor(display, 0);
            int scale = scale_of(primary);
            GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, point.x / scale, point.y / scale);
            if (monitor == nullptr)
                return std::nullopt;
            scale = scale_of(monitor);
            GdkRectangle area {};
            gdk_monitor_get_workarea(monitor, &area);
            // The handle is the GdkMonitor pointer itself, the same value main_monitor returns, so
            // the two can be compared. The rect holds edges (left, top, right, bottom), and the
            // DPI is 96 per scale step, for example 192 at scale 2.
            return MonitorInfo { reinterpret_cast<MonitorHandle>(monitor),
                ScreenRect {
                    area.x * scale, area.y * scale, (area.x + area.width) * scale, (area.y + area.height) * scale },
                96.0 * scale };
        })
        .value_or(std::nullopt);
}

MonitorHandle GtkWindowHost::main_monitor()
{
    return ui_
        .call([this]() -> MonitorHandle {
            auto* window = pages_.window("main");
            GdkWindow* native = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
            // Zero stands for "no monitor" when the window is absent or has no GdkWindow yet.
            if (native == nullptr)
                return 0;
            return reinterpret_cast<MonitorHandle>(
                gdk_display_get_monitor_at_window(gdk_display_get_default(), native));
        })
        .value_or(0);
}

std::optional<ScreenRect> GtkWindowHost::main_rect()
{
    return ui_
        .call([this]() -> std::optional<ScreenRect> {
            auto* window = pages_.window("main");
            if (window == nullptr)
                return std::nullopt;
            int x = 0;
            int y = 0;
            int width = 0;
            int height = 0;
            gtk_window_get_position(window, &x, &y);
            gtk_window_get_size(window, &width, &height);
            int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
            return ScreenRect { x * scale, y * scale, (x + width) * scale, (y + height) * scale };
        })
        .value_or(std::nullopt);
}

Status GtkWindowHost::show_main()
{
    return on_main_window([](GtkWindow* window) { gtk_widget_show(GTK_WIDGET(window)); });
}

Status GtkWindowHost::hide_main()
{
    return on_main_window([](GtkWindow* window) { gtk_widget_hide(GTK_WIDGET(window)); });
}

Status GtkWindowHost::focus_main()
{
    return on_main_window([](GtkWindow* window) {
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
        // On X11 the present request carries the server's current time, so the window manager
        // takes it as a fresh user action; elsewhere a plain present is used.
        if (native != nullptr && GDK_IS_X11_WINDOW(native))
            gtk_window_present_with_time(window, gdk_x11_get_server_time(native));
        else
            gtk_window_present(window);
    });
}

void GtkWindowHost::force_foreground_main()
{
    // A background program may not take the focus by default: the request carries the X server's
    // current time as the user's last interaction, which window managers accept as fresh.
    (void)on_main_window([](GtkWindow* window) {
        GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
        if (native == nullptr || !GDK_IS_X11_WINDOW(native))
            return;
        guint32 now = gdk_x11_get_server_time(native);
        gdk_x11_window_set_user_time(native, now);
        gdk_window_focus(native, now);
    });
}

void GtkWindowHost::move_main(ScreenPoint top_left)
{
    (void)on_main_window([top_left](GtkWindow* window) {
        int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window));
        // Integer division truncates: (1001, 0) at scale 2 moves the window to (500, 0).
        gtk_window_move(window, top_left.x / scale, top_left.y / scale);
    });
}

Status GtkWindowHost::resize_main(std::uint32_t width, std::uint32_t height)
{
    return on_main_window([this, width, height](GtkWindow* window) {
        auto* view = pages_.view("main");
        // Clamping before the cast keeps a huge uint32 from turning into a negative int.
        auto w = static_cast<int>(std::min<std::uint32_t>(width, 16384));
        auto h = static_cast<int>(std::min<std::uint32_t>(height, 16384));
        if (view != nullptr)
            gtk_widget_set_size_request(GTK_WIDGET(view), w, h);
        // The view may be asked for zero, but the window is given at least 1 by 1.
        fix_window_size(window, std::max(w, 1), std::max(h, 1));
    });
}

Status GtkWindowHost::apply_mica(bool)
{
    return fail("no backdrop material on this desktop: X11 offers no blur-behind to applications");
}

Status GtkWindowHost::apply_acrylic(RgbaTint)
{
    return fail("no backdrop material on this desktop: X11 offers no blur-behind to applications");
}

Status GtkWindowHost::run_script_in_main(std::string script)
{
    auto done = ui_.call([this, &script]() -> Status {
        auto* view = pages_.view("main");
        if (view == nullptr)
            return fail(kNoMainWindow);
        // Fire and forget: no callback is passed, so the script's result and errors are not
        // reported. A length of -1 means the script is read up to its terminating NUL.
        webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        return {};
    });
    return done ? *done : fail(kShellEnded);
}

Status GtkWindowHost::emit(std::string_view event, const Json& payload)
{
    auto message = host::event_message(event, payload);
    // The message is moved into the posted task so it outlives this call; a failed post means the
    // UI thread has closed.
    bool posted = ui_.post([this, message = std::move(message)] { pages_.send_to_all(message); });
    if (!posted)
        return fail(kShellEnded);
    return {};
}

} // namespace quill::linux_shell
