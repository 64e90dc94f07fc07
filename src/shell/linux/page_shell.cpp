#include "shell/linux/page_shell.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/host/page_protocol.h"
#include "core/debug_log.h"
#include "core/json/bounded_json.h"
#include "shell/linux/page_reply.h"
#include "shell/linux/page_scheme.h"

namespace quill::linux_shell {

namespace {

std::vector<std::string> dropped_paths(GtkSelectionData* data)
{
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
        gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
        if (path != nullptr) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_strfreev(uris);
    return paths;
}

// How often WebKit's helper processes look at their memory use. Their default (every few seconds,
// reading /proc and the cgroup files) keeps a hidden launcher waking; an hour is as good as never for
// pages this small.
constexpr double kMemoryPollSeconds = 3600;

// A web context whose helper processes stay asleep while the launcher is hidden. Must run before any
// other web context or website-data manager exists, since WebKit reads these settings once. (The
// switch that would also quiet this process's monitor is an environment variable, which every
// program the launcher starts would inherit.)
WebKitWebContext* new_quiet_web_context(const std::filesystem::path& data_folder)
{
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_poll_interval(settings, kMemoryPollSeconds);
    // The network process takes the data manager's settings, the web processes the context's.
    webkit_website_data_manager_set_memory_pressure_settings(settings);
    // WebKit keeps a page's storage (the search history among it) and its caches in the user's
    // folders named after the program. That is our data folder when the launcher is installed; a
    // portable copy keeps its own in its folder, so that two copies do not share them and nothing of
    // it is left in the user's folders.
    std::error_code error;
    const char* program_name = g_get_prgname();
    GObjectRef<WebKitWebsiteDataManager> own_data;
    if (program_name == nullptr
        || !std::filesystem::equivalent(
            data_folder, std::filesystem::path(g_get_user_data_dir()) / program_name, error)) {
        const auto folder = data_folder / "webview";
        own_data = GObjectRef<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
            "base-data-directory", folder.c_str(), "base-cache-directory", (folder / "cache").c_str(), nullptr));
    }
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings,
        own_data ? "website-data-manager" : nullptr, own_data.get(), nullptr));
    webkit_memory_pressure_settings_free(settings);
    return context;
}

// Every window's page lives in one web process: a second one would cost about 45 MB for a page of the
// same origin. A view made beside a sibling shares its process and its settings; it still keeps its
// own content manager, so the signal of a message says which view sent it. The settings are complete
// before a view is made: setting the acceleration policy on a view made beside another crashes the
// process they share.
WebKitWebView* new_page_view(WebKitWebContext* context, WebKitWebView* sibling, WebKitUserContentManager* content)
{
    if (sibling != nullptr)
        return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", sibling, "settings",
            webkit_web_view_get_settings(sibling), "user-content-manager", content, nullptr));
    auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
    // The page is a small form: software compositing of its layers costs about 100 MB in the web
    // process for nothing visible.
    webkit_settings_set_hardware_acceleration_policy(settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings.get(),
        "user-content-manager", content, nullptr));
}

} // namespace

// GTK's C callbacks, kept together; each finds its page through the user data.
struct PageCallbacks {
    static gboolean on_message(
        WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        PageReply promise(reply, jsc_value_get_context(value));
        gchar* text = jsc_value_to_json(value, 0);
        auto parsed = text != nullptr ? parse_bounded_json(text) : Result<Json>(fail("no message"));
        g_free(text);
        Json message = parsed ? std::move(*parsed) : Json();
        const char* uri = webkit_web_view_get_uri(page.view);
        page.shell->session_.receive_from(uri != nullptr ? uri : "", host::PageCaller { page.label, page.id }, message,
            [promise](const CommandReply& answer) {
                if (answer)
                    promise.text(*answer);
                else
                    promise.error(answer.error());
            });
        return TRUE;
    }

    static gboolean on_decide_policy(
        WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
    {
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        auto* action
            = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // The page never leaves its origin and never opens windows of its own.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri == nullptr || !host::is_page_origin(uri)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        return FALSE;
    }

    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        if (event != WEBKIT_LOAD_FINISHED || page.loaded)
            return;
        page.loaded = true;
        log_debug("page: " + page.label + " loaded");
        if (page.label == "main" && page.shell->main_loaded_)
            page.shell->main_loaded_();
    }

    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        if (event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
            page.press_time = event->time;
            page.press_root_x = static_cast<int>(event->x_root);
            page.press_root_y = static_cast<int>(event->y_root);
        }
        return FALSE;
    }

    static void on_destroy(GtkWidget*, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        page.shell->forget(page.label);
    }

    static gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* drag, gint, gint, guint time, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        if (!page.drag_inside) {
            page.drag_inside = true;
            page.fetching_preview = true;
            gtk_drag_get_data(widget, drag, gdk_atom_intern_static_string("text/uri-list"), time);
        } else {
            page.shell->send_to(page.label, host::drag_message("over", {}));
        }
        gdk_drag_status(drag, GDK_ACTION_COPY, time);
        return TRUE;
    }

    static void on_drag_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        g_signal_stop_emission_by_name(widget, "drag-leave");
        // GTK leaves the widget just before a drop too: decide once the drop had its chance.
        (void)page.shell->ui_.post([shell = page.shell, label = page.label] {
            auto found = shell->pages_.find(label);
            if (found == shell->pages_.end())
                return;
            auto& page = *found->second;
            if (!page.dropping && page.drag_inside) {
                page.drag_inside = false;
                page.shell->send_to(page.label, host::drag_message("leave", {}));
            }
        });
    }

    static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* drag, gint, gint, guint time, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        page.dropping = true;
        gtk_drag_get_data(widget, drag, gdk_atom_intern_static_string("text/uri-list"), time);
        return TRUE;
    }

    static void on_drag_data(GtkWidget* widget, GdkDragContext* drag, gint, gint, GtkSelectionData* selection, guint,
        guint time, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        g_signal_stop_emission_by_name(widget, "drag-data-received");
        auto paths = dropped_paths(selection);
        if (page.dropping) {
            page.dropping = false;
            page.drag_inside = false;
            page.fetching_preview = false;
            page.shell->send_to(page.label, host::drag_message("drop", paths));
            gtk_drag_finish(drag, TRUE, FALSE, time);
        } else if (page.fetching_preview) {
            page.fetching_preview = false;
            page.shell->send_to(page.label, host::drag_message("enter", paths));
        }
    }
};

void fix_window_size(GtkWindow* window, int width, int height)
{
    GdkGeometry hints {};
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    gtk_window_set_geometry_hints(
        window, nullptr, &hints, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    gtk_window_resize(window, width, height);
}

PageShell::PageShell(host::PageHost& host, UiThread& ui)
    : ui_(ui)
    , session_(host, ui, *this)
    , web_context_(GObjectRef<WebKitWebContext>::adopt(new_quiet_web_context(host.data_folder())))
{
    register_page_scheme(web_context_.get());
}

PageShell::~PageShell()
{
    while (!pages_.empty()) {
        auto* window = pages_.begin()->second->window;
        g_signal_handlers_disconnect_matched(
            window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pages_.begin()->second.get());
        close_folder_picker(*pages_.begin()->second);
        // Shutting down: the other pages go with it, nobody is told.
        session_.drop_page(pages_.begin()->second->id);
        pages_.erase(pages_.begin());
        gtk_widget_destroy(GTK_WIDGET(window));
    }
}

GtkWindow* PageShell::make_window(const PageWindowOptions& options)
{
    auto page = std::make_unique<Page>();
    page->shell = this;
    page->label = options.label;

    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, options.title.c_str());
    gtk_window_set_decorated(window, options.decorated);
    gtk_window_set_keep_above(window, options.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, !options.in_taskbar);
    gtk_window_set_skip_pager_hint(window, !options.in_taskbar);
    if (options.centred)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (options.transparent) {
        // Transparent pixels need an RGBA visual; without a compositor they come out black anyway.
        GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen); rgba != nullptr)
            gtk_widget_set_visual(GTK_WIDGET(window), rgba);
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    }

    auto content = GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    WebKitWebView* sibling = pages_.empty() ? nullptr : pages_.begin()->second->view;
    auto* view = new_page_view(web_context_.get(), sibling, content.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "quill", nullptr);
    g_signal_connect(
        content.get(), "script-message-with-reply-received::quill", G_CALLBACK(PageCallbacks::on_message), page.get());
    if (options.transparent) {
        GdkRGBA clear { 0, 0, 0, 0 };
        webkit_web_view_set_background_color(view, &clear);
    }
    gtk_widget_set_size_request(GTK_WIDGET(view), options.width, options.height);
    gtk_window_set_default_size(window, options.width, options.height);
    if (!options.resizable)
        fix_window_size(window, options.width, options.height);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));

    g_signal_connect(view, "decide-policy", G_CALLBACK(PageCallbacks::on_decide_policy), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(PageCallbacks::on_load_changed), page.get());
    g_signal_connect(view, "button-press-event", G_CALLBACK(PageCallbacks::on_button_press), page.get());
    static GtkTargetEntry uri_list { const_cast<gchar*>("text/uri-list"), 0, 0 };
    gtk_drag_dest_set(GTK_WIDGET(view), static_cast<GtkDestDefaults>(0), &uri_list, 1, GDK_ACTION_COPY);
    g_signal_connect(view, "drag-motion", G_CALLBACK(PageCallbacks::on_drag_motion), page.get());
    g_signal_connect(view, "drag-leave", G_CALLBACK(PageCallbacks::on_drag_leave), page.get());
    g_signal_connect(view, "drag-drop", G_CALLBACK(PageCallbacks::on_drag_drop), page.get());
    g_signal_connect(view, "drag-data-received", G_CALLBACK(PageCallbacks::on_drag_data), page.get());
    g_signal_connect(window, "destroy", G_CALLBACK(PageCallbacks::on_destroy), page.get());

    page->window = window;
    page->view = view;
    gtk_widget_realize(GTK_WIDGET(window));
    webkit_web_view_load_uri(view, options.address.c_str());
    page->id = session_.open_page(
        options.label, [this, label = options.label](const Json& message) { deliver(label, message); });
    pages_[options.label] = std::move(page);
    return window;
}

PageShell::Page* PageShell::page_of(std::string_view label) const
{
    auto found = pages_.find(label);
    return found == pages_.end() ? nullptr : found->second.get();
}

GtkWindow* PageShell::window(std::string_view label) const
{
    auto* page = page_of(label);
    return page != nullptr ? page->window : nullptr;
}

WebKitWebView* PageShell::view(std::string_view label) const
{
    auto* page = page_of(label);
    return page != nullptr ? page->view : nullptr;
}

void PageShell::deliver(std::string_view label, const Json& message)
{
    auto* target = view(label);
    if (target == nullptr)
        return;
    webkit_web_view_evaluate_javascript(
        target, host::dispatch_script(message).c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            auto value = GObjectRef<JSCValue>::adopt(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
            if (error != nullptr) {
                log_debug(std::string("page: a message was not delivered: ") + error->message);
                g_error_free(error);
            }
        },
        nullptr);
}

void PageShell::forget(const std::string& label)
{
    auto found = pages_.find(label);
    if (found == pages_.end())
        return;
    close_folder_picker(*found->second);
    auto id = found->second->id;
    pages_.erase(found);
    session_.close_page(id);
}

} // namespace quill::linux_shell
