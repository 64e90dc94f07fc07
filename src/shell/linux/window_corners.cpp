#include "shell/linux/window_corners.h"

#include <string>

#include "core/debug_log.h"

namespace quill::linux_shell {

namespace {

void on_composited_changed(GdkScreen*, gpointer corners)
{
    static_cast<RoundedCorners*>(corners)->apply();
}

} // namespace

RoundedCorners::RoundedCorners(PageShell& pages)
    : pages_(pages)
    , screen_(gdk_screen_get_default())
{
    if (screen_ != nullptr)
        composited_handler_ = g_signal_connect(screen_, "composited-changed", G_CALLBACK(on_composited_changed), this);
}

RoundedCorners::~RoundedCorners()
{
    if (composited_handler_ != 0)
        g_signal_handler_disconnect(screen_, composited_handler_);
}

void RoundedCorners::apply()
{
    WebKitWebView* view = pages_.view("main");
    if (view == nullptr || screen_ == nullptr)
        return;
    bool composited = gdk_screen_is_composited(screen_) != FALSE;
    log_debug(std::string("window: corners ") + (composited ? "clear (compositor running)" : "square (no compositor)"));
    std::string script = std::string("document.documentElement.classList.toggle('clear-corners', ")
        + (composited ? "true" : "false") + ")";
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace quill::linux_shell
