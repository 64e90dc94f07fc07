// quillmere: the launcher. One resident process with a tray icon and a hidden launcher window that a
// double tap of Control (or a key combination) brings up. Takes no arguments; everything it keeps is
// in the folder that holds it.

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// Xlib defines Status as a macro; the project's Status is a type.
#undef Status

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <thread>

#include "app/back_end.h"
#include "app/commands/register.h"
#include "app/startup.h"
#include "app/window/backdrop.h"
#include "app/window/toggle.h"
#include "app/window/window_size_rule.h"
#include "core/debug_log.h"
#include "core/settings/settings.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/shell/app_icon.h"
#include "platform/linux/shell/desktop_colour_scheme.h"
#include "platform/linux/shell/gtk_window_host.h"
#include "platform/linux/shell/main_thread.h"
#include "platform/linux/shell/page_scheme.h"
#include "platform/linux/shell/page_shell.h"
#include "platform/linux/shell/single_instance.h"
#include "platform/linux/shell/tray_icon.h"
#include "platform/linux/shell/x11_key_watcher.h"

namespace {

using namespace quill;
using namespace quill::linux_shell;

int fatal(const std::string& text)
{
    std::cerr << text << std::endl;
    return 1;
}

PageWindowOptions launcher_window_options()
{
    PageWindowOptions options;
    options.label = "main";
    options.address = page_address("/index.html");
    options.title = "Quillmere";
    options.width = 680;
    options.height = 460;
    options.resizable = false;
    options.centred = true;
    options.decorated = false;
    options.always_on_top = true;
    options.transparent = true;
    options.in_taskbar = false;
    return options;
}

// Pressing our own grabbed combination moves the focus away and back (X focus modes NotifyGrab and
// NotifyUngrab), which is no loss of focus at all. GTK's focus signals do not carry the mode, and GDK
// runs its event filters for everything pending before it emits them, so the filter remembers when
// the last grab-caused change happened and a focus loss close to it is not taken for a blur.
std::atomic<std::int64_t> last_grab_focus_change_ms { -1000000 };

std::int64_t steady_millis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

GdkFilterReturn note_grab_focus_changes(GdkXEvent* native, GdkEvent*, gpointer)
{
    auto* event = static_cast<XEvent*>(native);
    if ((event->type == FocusIn || event->type == FocusOut)
        && (event->xfocus.mode == NotifyGrab || event->xfocus.mode == NotifyUngrab))
        last_grab_focus_change_ms.store(steady_millis());
    return GDK_FILTER_CONTINUE;
}

gboolean on_focus_change(GtkWidget* window, GdkEventFocus* event, gpointer data)
{
    constexpr std::int64_t kGrabWindowMs = 300;
    if (steady_millis() - last_grab_focus_change_ms.load() < kGrabWindowMs)
        return FALSE;
    // A hidden window's late focus-out (a toggle or the page has just hidden it) is no blur.
    if (!gtk_widget_get_visible(window))
        return FALSE;
    auto& context = *static_cast<AppContext*>(data);
    bool focused = event->in != 0;
    // Handled after this event, so that hiding does not happen inside GTK's focus bookkeeping.
    struct Change {
        AppContext* context;
        bool focused;
    };
    g_idle_add(
        [](gpointer raw) -> gboolean {
            std::unique_ptr<Change> change(static_cast<Change*>(raw));
            on_main_focus_changed(*change->context, change->focused);
            return G_SOURCE_REMOVE;
        },
        new Change { &context, focused });
    return FALSE;
}

void on_tray_entry(const std::string& id, PageShell& pages, int& exit_status)
{
    if (id == "quit") {
        exit_status = 0;
        gtk_main_quit();
        return;
    }
    if (id != "show" && id != "settings")
        return;
    auto* window = pages.window("main");
    if (window == nullptr) {
        std::cerr << "[tray:" << id << "] window 'main' not found!" << std::endl;
        return;
    }
    gtk_widget_show(GTK_WIDGET(window));
    gtk_window_present(window);
    if (id == "settings")
        pages.send_to_all(Json { { "kind", "event" }, { "event", "navigate" }, { "payload", "settings" } });
}

} // namespace

int main()
{
    XInitThreads();
    if (!take_single_instance_guard())
        return 0;
    if (!gtk_init_check(nullptr, nullptr))
        return fatal("cannot open the display");

    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    auto platform = make_linux_platform(exe);
    MainThread main_thread;
    auto table = make_command_table();

    auto started = start_back_end(*platform);
    if (!started)
        return fatal(started.error());
    auto& state = *started->state;
    AppContext context { state, *platform, process_trigger_mode(), {} };
    context.on_trigger = [&context] { std::thread([&context] { toggle(context); }).detach(); };

    TaskRunner runner(4);
    PageShell pages(table, runner, context, main_thread);
    GtkWindowHost windows(pages, main_thread);
    context.windows = &windows;
    auto* main_window = pages.create_window(launcher_window_options());
    pages.on_main_loaded([] { log_debug("page: main loaded"); });

    X11KeyWatcher key_watcher;
    auto watching = key_watcher.start(context.trigger_mode, [&context] {
        std::thread([&context] {
            log_debug("poll: double-tap detected");
            toggle(context);
        }).detach();
    });
    if (!watching)
        return fatal("Failed to start the key polling thread: " + watching.error());

    apply_initial_trigger(context);

    auto settings = settings::read_settings_or_defaults(state.settings_path);
    auto size = window_size_for(settings);
    {
        auto stored = state.window_size.lock();
        if (!stored.poisoned())
            *stored = size;
    }
    (void)windows.resize_main(size.width, size.height);

    std::cerr << "[setup] Window 'main' found OK" << std::endl;
    apply_backdrop_at_start(context, resolve_dark(settings.theme, read_desktop_colour_scheme()));
    gdk_window_add_filter(nullptr, note_grab_focus_changes, nullptr);
    g_signal_connect(main_window, "focus-in-event", G_CALLBACK(on_focus_change), &context);
    g_signal_connect(main_window, "focus-out-event", G_CALLBACK(on_focus_change), &context);

    GdkPixbuf* icon = draw_app_icon(64);
    if (icon == nullptr)
        return fatal("no app icon");
    gtk_window_set_default_icon(icon);
    auto icon_folder = write_icon_theme_folder(icon);
    if (!icon_folder)
        return fatal("no app icon");
    int exit_status = 0;
    auto tray = create_tray_icon(
        *icon_folder, [&pages, &exit_status](const std::string& id) { on_tray_entry(id, pages, exit_status); });
    if (!tray)
        return fatal(tray.error());

    load_settings_at_start(context);

    gtk_main();

    main_thread.close();
    key_watcher.stop();
    std::error_code ignored;
    std::filesystem::remove_all(*icon_folder, ignored);
    // Toggle threads and delayed re-enables may still be sleeping on the shared state: end here
    // rather than destroy it under them. The catalogue needs no closing: its log is replayed at
    // the next open.
    std::cout.flush();
    std::_Exit(exit_status);
}
