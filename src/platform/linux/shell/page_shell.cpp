/*
 * Hosts the application's page windows. Each window holds a WebKit view of the embedded page, and
 * PageShell keeps one heap-allocated Page per label in pages_; the GTK callbacks in PageCallbacks
 * receive that Page as user data. Script messages posted to the "quill" handler are checked for
 * origin, parsed as bounded JSON and routed by handle_message to command dispatch, event broadcast
 * or handle_window_op. Answers go back through the WebKit reply. Messages to pages are delivered
 * by evaluating a dispatch call inside the view. File drags become "enter", "over", "leave" and
 * "drop" messages, and destroying a window removes its Page and tells every remaining page.
 */
#include "platform/linux/shell/page_shell.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/json/bounded_json.h"
#include "platform/linux/shell/page_scheme.h"

namespace quill::linux_shell {

namespace {

// Event and command names are what the page's code spells; nothing else is relayed.
bool is_plain_name(std::string_view name)
{
    // A name is 1 to 64 characters of lowercase letters, '_' or '-'. "save_note" passes; "Save",
    // "a.b" or a 65-character name fails.
    return !name.empty() && name.size() <= 64
        && std::ranges::all_of(name, [](char c) { return (c >= 'a' && c <= 'z') || c == '_' || c == '-'; });
}

void reply_text(WebKitScriptMessageReply* reply, JSCContext* js, const std::string& json_text)
{
    JSCValue* value = jsc_value_new_string(js, json_text.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
}

void reply_json(WebKitScriptMessageReply* reply, JSCContext* js, const Json& value)
{
    // The dump is compact, escapes non-ASCII, and replaces invalid UTF-8 instead of throwing. The
    // page receives the JSON as a string and parses it itself.
    reply_text(reply, js, value.dump(-1, ' ', true, Json::error_handler_t::replace));
}

void reply_error(WebKitScriptMessageReply* reply, const std::string& text)
{
    webkit_script_message_reply_return_error_message(reply, text.c_str());
}

Json parse_text_member(const Json& message, const char* key)
{
    auto found = message.find(key);
    if (found == message.end() || !found->is_string())
        return nullptr;
    // The member holds JSON text inside a string. "{\"a\":1}" gives {"a":1}; a missing, non-string
    // or unparsable member gives null rather than an error.
    auto parsed = parse_bounded_json(found->get<std::string>());
    return parsed ? std::move(*parsed) : Json(nullptr);
}

std::vector<std::string> dropped_paths(GtkSelectionData* data)
{
    std::vector<std::string> paths;
    gchar** uris = gtk_selection_data_get_uris(data);
    // A null URI list simply ends the loop. URIs that g_filename_from_uri cannot turn into a local
    // path are skipped.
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

Json drag_message(std::string_view type, const std::vector<std::string>& paths)
{
    return Json { { "kind", "drag" }, { "type", type }, { "paths", paths } };
}

} // namespace

// GTK's C callbacks, kept together; each finds its page through the user data.
struct PageCallbacks {
    static gboolean on_message(
        WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        // Only the page's own origin speaks to the back end; anything else navigated here is refused.
        const char* uri = webkit_web_view_get_uri(page.view);
        if (uri == nullptr || !is_page_origin(uri)) {
            reply_error(reply, "calls are accepted from the application's own page only");
            return TRUE;
        }
        gchar* text = jsc_value_to_json(value, 0);
        // A failed JSON conversion counts as a failed parse. Either failure leaves a null Json,
        // which the object check below rejects.
        auto parsed = text != nullptr ? parse_bounded_json(text) : Result<Json>(fail("no message"));
        g_free(text);
        Json message = parsed ? std::move(*parsed) : Json();
        if (!message.is_object()) {
            reply_error(reply, "a message is an object with a kind");
            return TRUE;
        }
        page.shell->handle_message(page, message, reply, jsc_value_get_context(value));
        return TRUE;
    }

    static gboolean on_decide_policy(
        WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
    {
        // Response decisions are left to WebKit's default handling.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        auto* action
            = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // The page never leaves its origin and never opens windows of its own.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || uri == nullptr || !is_page_origin(uri)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // A same-origin navigation returns FALSE, so WebKit's default handling goes ahead.
        return FALSE;
    }

    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        // load-changed fires for every load, including reloads. The loaded flag makes main_loaded_
        // run only on the first finished load of the "main" window.
        if (event != WEBKIT_LOAD_FINISHED || page.loaded)
            return;
        page.loaded = true;
        if (page.label == "main" && page.shell->main_loaded_)
            page.shell->main_loaded_();
    }

    static gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        // Only the latest primary press is kept. handle_window_op's "start-drag" starts the window
        // move from these values.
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
        // The first motion of a drag fetches the URIs so the page can preview them in "enter".
        // Later motions send only "over", with no paths.
        if (!page.drag_inside) {
            page.drag_inside = true;
            page.fetching_preview = true;
            gtk_drag_get_data(widget, drag, gdk_atom_intern_static_string("text/uri-list"), time);
        } else {
            page.shell->send_to(page.label, drag_message("over", {}));
        }
        // Copy is offered on every motion, whatever the dragged data is.
        gdk_drag_status(drag, GDK_ACTION_COPY, time);
        return TRUE;
    }

    static void on_drag_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        // Stopping the emission keeps later handlers on the view from also reacting to the leave.
        g_signal_stop_emission_by_name(widget, "drag-leave");
        // GTK leaves the widget just before a drop too: decide once the drop had its chance.
        struct Pending {
            PageShell* shell;
            std::string label;
        };
        // Pending holds the label instead of the Page, so a window destroyed before the idle runs
        // is simply not found in pages_.
        auto* pending = new Pending { page.shell, page.label };
        g_idle_add(
            [](gpointer raw) -> gboolean {
                std::unique_ptr<Pending> pending(static_cast<Pending*>(raw));
                auto found = pending->shell->pages_.find(pending->label);
                if (found == pending->shell->pages_.end())
                    return G_SOURCE_REMOVE;
                auto& page = *found->second;
                // When a drop has started, no "leave" is sent; on_drag_data clears drag_inside
                // instead.
                if (!page.dropping && page.drag_inside) {
                    page.drag_inside = false;
                    page.shell->send_to(page.label, drag_message("leave", {}));
                }
                return G_SOURCE_REMOVE;
            },
            pending);
    }

    static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* drag, gint, gint, guint time, gpointer data)
    {
        auto& page = *static_cast<PageShell::Page*>(data);
        // dropping marks the next drag-data-received as the drop's data rather than preview data.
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
        // Drop data takes priority over a pending preview. All three flags are reset, so the next
        // drag starts again with "enter". The drop is finished as successful, without deleting the
        // source.
        if (page.dropping) {
            page.dropping = false;
            page.drag_inside = false;
            page.fetching_preview = false;
            page.shell->send_to(page.label, drag_message("drop", paths));
            gtk_drag_finish(drag, TRUE, FALSE, time);
        } else if (page.fetching_preview) {
            page.fetching_preview = false;
            page.shell->send_to(page.label, drag_message("enter", paths));
        }
    }
};

void fix_window_size(GtkWindow* window, int width, int height)
{
    GdkGeometry hints {};
    // Equal minimum and maximum pin the window to exactly that size, for example 680 by 460. The
    // resize applies it at once.
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    gtk_window_set_geometry_hints(
        window, nullptr, &hints, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    gtk_window_resize(window, width, height);
}

PageShell::PageShell(const CommandTable& table, TaskRunner& runner, AppContext& context, MainThread& main_thread)
    : table_(table)
    , runner_(runner)
    , context_(context)
    , main_thread_(main_thread)
    , web_context_(webkit_web_context_new())
{
    register_page_scheme(web_context_);
}

PageShell::~PageShell()
{
    while (!pages_.empty()) {
        auto* window = pages_.begin()->second->window;
        // Handlers are disconnected before the window is destroyed, so on_destroy does not call
        // forget or broadcast "window-destroyed" while pages are being torn down.
        g_signal_handlers_disconnect_matched(
            window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pages_.begin()->second.get());
        pages_.erase(pages_.begin());
        gtk_widget_destroy(GTK_WIDGET(window));
    }
    // The web context is released only after every window that used it has been destroyed.
    g_object_unref(web_context_);
}

GtkWindow* PageShell::create_window(const PageWindowOptions& options)
{
    // The Page lives on the heap, so the address handed to every signal stays fixed when pages_
    // changes.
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

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager", content, nullptr));
    g_object_unref(content);
    // The page is a small form: software compositing of its layers costs about 100 MB in the web
    // process for nothing visible.
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(view), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The handler name must match the "::quill" detail on the signal connected below.
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "quill", nullptr);
    g_signal_connect(
        content, "script-message-with-reply-received::quill", G_CALLBACK(PageCallbacks::on_message), page.get());
    if (options.transparent) {
        GdkRGBA clear { 0, 0, 0, 0 };
        webkit_web_view_set_background_color(view, &clear);
    }
    // The size request sets the view's minimum size; the default size sets the window's first
    // size.
    gtk_widget_set_size_request(GTK_WIDGET(view), options.width, options.height);
    gtk_window_set_default_size(window, options.width, options.height);
    if (!options.resizable)
        fix_window_size(window, options.width, options.height);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));

    // decide-policy needs no Page, so it gets no user data.
    g_signal_connect(view, "decide-policy", G_CALLBACK(PageCallbacks::on_decide_policy), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(PageCallbacks::on_load_changed), page.get());
    g_signal_connect(view, "button-press-event", G_CALLBACK(PageCallbacks::on_button_press), page.get());
    // Static so the target table outlives this call. A flags value of 0 turns off GTK's default
    // drag handling, leaving motion, drop and data to the callbacks below.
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
    // The label becomes the key through which window, view, send_to and forget find this page.
    pages_[options.label] = std::move(page);
    return window;
}

GtkWindow* PageShell::window(std::string_view label) const
{
    auto found = pages_.find(label);
    return found == pages_.end() ? nullptr : found->second->window;
}

WebKitWebView* PageShell::view(std::string_view label) const
{
    auto found = pages_.find(label);
    return found == pages_.end() ? nullptr : found->second->view;
}

void PageShell::send_to_all(const Json& message)
{
    for (const auto& [label, page] : pages_)
        send_to(label, message);
}

bool PageShell::send_to(std::string_view label, const Json& message)
{
    // Returns false only for an unknown label. True means the script was queued, not that the page
    // handled it; a delivery error is only logged.
    auto* target = view(label);
    if (target == nullptr)
        return false;
    // ASCII-only JSON is a valid script expression whatever the payload holds.
    auto script = "window.__quillHost&&window.__quillHost.dispatch("
        + message.dump(-1, ' ', true, Json::error_handler_t::replace) + ")";
    // The leading guard turns the call into a no-op on a page that has not yet set
    // window.__quillHost, for example while it is still loading.
    webkit_web_view_evaluate_javascript(
        target, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            if (error != nullptr) {
                log_debug(std::string("page: a message was not delivered: ") + error->message);
                g_error_free(error);
            }
            if (value != nullptr)
                g_object_unref(value);
        },
        nullptr);
    return true;
}

void PageShell::forget(const std::string& label)
{
    // Erasing an unknown label removes nothing, so a repeated forget sends nothing. The destroyed
    // page is already gone from pages_ and is not told.
    if (pages_.erase(label) == 0)
        return;
    send_to_all(Json { { "kind", "window-destroyed" }, { "label", label } });
}

void PageShell::handle_message(Page& page, const Json& message, WebKitScriptMessageReply* reply, JSCContext* js)
{
    // A missing kind reads as empty and ends in "unknown message kind".
    auto kind = message.value("kind", std::string());
    if (kind == "invoke") {
        auto command = message.value("command", std::string());
        // The arguments are passed on as JSON text, unparsed, with "{}" when they are missing.
        auto arguments = message.value("args", std::string("{}"));
        // The reply and the JS context are referenced because the answer arrives after this
        // handler returns; the posted task releases both.
        webkit_script_message_reply_ref(reply);
        g_object_ref(js);
        table_.dispatch(
            runner_, context_, std::move(command), std::move(arguments), [this, reply, js](CommandReply answer) {
                // The reply belongs to the GTK thread; the command ran on a worker.
                bool posted = main_thread_.post([reply, js, answer = std::move(answer)] {
                    if (answer)
                        reply_text(reply, js, *answer);
                    else
                        reply_error(reply, answer.error());
                    webkit_script_message_reply_unref(reply);
                    g_object_unref(js);
                });
                (void)posted; // after the loop ended nobody waits for the answer
            });
        return;
    }
    if (kind == "emit") {
        auto event = message.value("event", std::string());
        if (!is_plain_name(event)) {
            reply_error(reply, "an event needs a plain name");
            return;
        }
        send_to_all(
            Json { { "kind", "event" }, { "event", event }, { "payload", parse_text_member(message, "payload") } });
        // The sender receives the text "null" as its acknowledgement.
        reply_json(reply, js, nullptr);
        return;
    }
    if (kind == "window") {
        // The "args" member is itself parsed from JSON text, as with payload.
        handle_window_op(page, message.value("op", std::string()), parse_text_member(message, "args"), reply, js);
        return;
    }
    reply_error(reply, "unknown message kind");
}

} // namespace quill::linux_shell
