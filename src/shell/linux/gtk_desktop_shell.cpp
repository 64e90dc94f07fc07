#include "shell/linux/gtk_desktop_shell.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>
#include <unistd.h>
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <system_error>

#include "app/host/page_protocol.h"
#include "app/window/toggle.h"
#include "core/debug_log.h"
#include "platform/linux/gobject_ref.h"
#include "shell/linux/app_icon.h"
#include "shell/linux/desktop_colour_scheme.h"
#include "shell/linux/notice_dialog.h"
#include "shell/linux/tray_icon.h"

namespace quill::linux_shell {

namespace {

// Pressing our own grabbed combination moves the focus away and back (X focus modes NotifyGrab and
// NotifyUngrab), which is no loss of focus at all. GTK's focus signals do not carry the mode, and GDK
// runs its event filters for everything pending before it emits them, so the filter remembers when
// the last grab-caused change happened and a focus loss close to it is not taken for a blur.
// Where GDK takes the keyboard through XInput 2 (the usual case), the focus changes come as its
// generic events, whose passive-grab modes are those of a key grab; GDK has fetched their data
// before its filters run.
std::atomic<std::int64_t> last_grab_focus_change_ms { -1000000 };
int xinput_opcode = -1;

std::int64_t steady_millis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool is_grab_focus_change(const XEvent& event)
{
    if (event.type == FocusIn || event.type == FocusOut)
        return event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab;
    const auto& cookie = event.xcookie;
    if (event.type != GenericEvent || cookie.extension != xinput_opcode || cookie.data == nullptr
        || (cookie.evtype != XI_FocusIn && cookie.evtype != XI_FocusOut))
        return false;
    int mode = static_cast<const XIFocusInEvent*>(cookie.data)->mode;
    return mode == XINotifyGrab || mode == XINotifyUngrab || mode == XINotifyPassiveGrab
        || mode == XINotifyPassiveUngrab;
}

GdkFilterReturn note_grab_focus_changes(GdkXEvent* native, GdkEvent*, gpointer)
{
    auto* event = static_cast<XEvent*>(native);
    if (is_grab_focus_change(*event))
        last_grab_focus_change_ms.store(steady_millis());
    return GDK_FILTER_CONTINUE;
}

gboolean on_focus_signal(GtkWidget* window, GdkEventFocus* event, gpointer data)
{
    static_cast<GtkDesktopShell*>(data)->focus_changed(window, event->in != 0);
    return FALSE;
}

// Where the launcher window last stood while shown. GTK forgets a window's place when it is unmapped
// and would centre it again on the next map; showing it from the tray must keep it where it was.
struct KeptPosition {
    bool known = false;
    int x = 0;
    int y = 0;
};

gboolean note_position(GtkWidget* window, GdkEventConfigure* event, gpointer data)
{
    if (gtk_widget_get_mapped(window)) {
        auto& kept = *static_cast<KeptPosition*>(data);
        kept = KeptPosition { true, event->x, event->y };
    }
    return FALSE;
}

// Runs after GTK's own unmap handler has dropped the window's place: the next map starts from the
// kept one. A move made while hidden (the trigger's placement) replaces it as before.
void restore_position_for_next_map(GtkWidget* window, gpointer data)
{
    const auto& kept = *static_cast<KeptPosition*>(data);
    if (kept.known)
        gtk_window_move(GTK_WINDOW(window), kept.x, kept.y);
}

gboolean run_ui_work(gpointer ui)
{
    static_cast<UiThread*>(ui)->run_pending();
    return G_SOURCE_REMOVE;
}

} // namespace

GtkDesktopShell::GtkDesktopShell(std::unique_ptr<SingleInstance> instance, std::optional<InstanceCommand> first_command)
    : ui_([this] { return g_idle_add_full(G_PRIORITY_HIGH_IDLE, run_ui_work, &ui_, nullptr) != 0; })
    , instance_(std::move(instance))
    , first_command_(first_command)
{
}

WindowHost* GtkDesktopShell::create_main_window(host::PageHost& pages)
{
    // Set before the first page loads, so that a page on theme "system" starts in the right variant.
    colour_scheme_follower_ = std::make_unique<PageColourSchemeFollower>();
    pages_ = std::make_unique<PageShell>(pages, ui_);
    windows_ = std::make_unique<GtkWindowHost>(*pages_, ui_);
    auto* window = pages_->make_window(host::launcher_window_options());
    // A close request (Alt+F4, a window manager's close button) hides the launcher: the resident
    // program keeps its one window for the next trigger.
    g_signal_connect(window, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    static KeptPosition kept_position;
    g_signal_connect(window, "configure-event", G_CALLBACK(note_position), &kept_position);
    g_signal_connect(window, "unmap", G_CALLBACK(restore_position_for_next_map), &kept_position);
    rounded_corners_ = std::make_unique<RoundedCorners>(*pages_, window);
    pages_->on_main_loaded([this] {
        if (rounded_corners_)
            rounded_corners_->apply();
        main_loaded_ = true;
        carry_out_first_command();
    });
    return windows_.get();
}

Status GtkDesktopShell::start_key_watcher(TriggerMode& mode, std::function<void()> on_double_tap)
{
    return key_watcher_.start(mode, std::move(on_double_tap));
}

DesktopColourScheme GtkDesktopShell::colour_scheme()
{
    return read_desktop_colour_scheme();
}

void GtkDesktopShell::watch_main_focus(std::function<void(bool focused)> on_change)
{
    auto* window = pages_ ? pages_->window("main") : nullptr;
    if (window == nullptr)
        return;
    on_focus_change_ = std::move(on_change);
    if (GdkDisplay* display = gdk_display_get_default(); display != nullptr && GDK_IS_X11_DISPLAY(display)) {
        int first_event = 0;
        int first_error = 0;
        if (!XQueryExtension(
                gdk_x11_display_get_xdisplay(display), "XInputExtension", &xinput_opcode, &first_event, &first_error))
            xinput_opcode = -1;
    }
    gdk_window_add_filter(nullptr, note_grab_focus_changes, nullptr);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_signal), this);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_signal), this);
}

void GtkDesktopShell::focus_changed(GtkWidget* window, bool focused)
{
    constexpr std::int64_t kGrabWindowMs = 300;
    // Our own key grab's focus changes are logged like every focus change, but they are no blur.
    if (steady_millis() - last_grab_focus_change_ms.load() < kGrabWindowMs) {
        log_main_focus_change(focused);
        return;
    }
    relay_main_focus_change(ui_, focused, gtk_widget_get_visible(window) != FALSE, [this](bool now_focused) {
        if (on_focus_change_)
            on_focus_change_(now_focused);
    });
}

void GtkDesktopShell::tell_user(std::string_view text)
{
    show_notice_dialog(text);
}

Status GtkDesktopShell::create_tray(std::function<void(TrayEntry)> on_entry)
{
    auto icon = GObjectRef<GdkPixbuf>::adopt(draw_app_icon(64));
    if (!icon)
        return fail("no app icon");
    gtk_window_set_default_icon(icon.get());
    icon_folder_ = write_icon_theme_folder(icon.get());
    if (!icon_folder_)
        return fail("no app icon");
    auto tray = TrayIcon::create(*icon_folder_, [on_entry = std::move(on_entry)](const std::string& id) {
        if (auto entry = tray_entry_named(id))
            on_entry(*entry);
    });
    if (!tray)
        return fail(tray.error());
    tray_ = std::move(*tray);
    return {};
}

Status GtkDesktopShell::present_main()
{
    auto* window = pages_ ? pages_->window("main") : nullptr;
    if (window == nullptr)
        return fail("window 'main' not found");
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_present(window);
    return {};
}

void GtkDesktopShell::serve_instance_commands(const std::function<void(InstanceCommand)>& on_command)
{
    if (!instance_)
        return;
    on_instance_command_ = on_command;
    inbox_ = std::make_unique<InstanceInbox>(
        instance_->listening_socket(), [this](std::string_view line) { instance_command_received(line); });
    carry_out_first_command();
}

void GtkDesktopShell::carry_out_first_command()
{
    if (!first_command_ || !main_loaded_ || !on_instance_command_)
        return;
    auto command = *first_command_;
    first_command_.reset();
    log_debug("instance: " + std::string(instance_command_word(command)) + ", asked of this start");
    on_instance_command_(command);
}

void GtkDesktopShell::instance_command_received(std::string_view line)
{
    auto command = instance_command_for_word(line);
    if (!command || !on_instance_command_)
        return;
    log_debug("instance: " + std::string(line));
    on_instance_command_(*command);
}

int GtkDesktopShell::run_event_loop()
{
    gtk_main();
    return exit_status_;
}

void GtkDesktopShell::quit(int exit_status)
{
    exit_status_ = exit_status;
    gtk_main_quit();
}

void GtkDesktopShell::stop_input()
{
    ui_.close();
    inbox_.reset();
    on_instance_command_ = nullptr;
    key_watcher_.stop();
    tray_.reset();
}

void GtkDesktopShell::release_windows()
{
    windows_.reset();
    rounded_corners_.reset();
    pages_.reset();
    colour_scheme_follower_.reset();
    // The icon folder stays: it has a fixed place, and the next start rewrites it.
    icon_folder_.reset();
}

} // namespace quill::linux_shell
