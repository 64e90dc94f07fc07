// The floor the desktop benchmark measures the launcher against: the smallest program that shows a
// launcher-like page with the same engine and settings the launcher uses — one GTK window, one web
// view with hardware acceleration off, a search field and 24 tiles from inline HTML. It prints
// "shown" once the page has loaded and the window is on screen, then runs until it is killed.
//
// usage: minimal_page [--cache-model=document-viewer]   (without it, WebKit's default cache model)

#include <cstdio>
#include <cstring>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

std::string page_html()
{
    std::string html = "<!doctype html><html><head><meta charset=utf-8><style>"
                       "body{margin:0;font:14px sans-serif;background:#f4f4f6}"
                       "input{box-sizing:border-box;width:100%;padding:12px;font-size:18px;border:0}"
                       "main{display:grid;grid-template-columns:repeat(6,1fr);gap:8px;padding:12px}"
                       "div{height:72px;border-radius:8px;background:#dde;display:flex;align-items:end;"
                       "justify-content:center;padding-bottom:6px}"
                       "</style></head><body><input autofocus placeholder=search><main>";
    for (int tile = 1; tile <= 24; ++tile)
        html += "<div>item " + std::to_string(tile) + "</div>";
    html += "</main></body></html>";
    return html;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer window)
{
    if (event != WEBKIT_LOAD_FINISHED)
        return;
    gtk_widget_show_all(GTK_WIDGET(window));
    std::puts("shown");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    bool document_viewer = false;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--cache-model=document-viewer") == 0) {
            document_viewer = true;
        } else {
            std::fprintf(stderr, "usage: %s [--cache-model=document-viewer]\n", argv[0]);
            return 2;
        }
    }

    WebKitWebContext* context = webkit_web_context_new();
    if (document_viewer)
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, nullptr));
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(view), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 680, 460);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), window);
    webkit_web_view_load_html(view, page_html().c_str(), nullptr);
    gtk_main();
    g_object_unref(context);
    return 0;
}
