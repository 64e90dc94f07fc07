#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/host/page_host.h"
#include "app/host/page_protocol.h"
#include "app/host/page_windows.h"
#include "core/json.h"
#include "shell/linux/main_thread.h"
#include "shell/linux/page_reply.h"

namespace quill::linux_shell {

// Sets a window's size where the user cannot change it: GTK keeps a non-resizable window at its
// contents' natural size, so the size is pinned through the window manager's size hints instead.
void fix_window_size(GtkWindow* window, int width, int height);

using host::PageWindowOptions;

// The windows that host the page, and the WebKit transport of the page host: messages from each
// page's script handler, replies and events back through script, and the window operations the page
// asks for. GTK thread only.
class PageShell {
public:
    PageShell(host::PageHost& host, MainThread& main_thread);
    ~PageShell();
    PageShell(const PageShell&) = delete;
    PageShell& operator=(const PageShell&) = delete;

    // Creates a window with its page loading; it stays hidden until shown.
    GtkWindow* create_window(const PageWindowOptions& options);
    [[nodiscard]] GtkWindow* window(std::string_view label) const;
    [[nodiscard]] WebKitWebView* view(std::string_view label) const;

    // One message to the page of every open window.
    void send_to_all(const Json& message) { host_.send_to_all(message); }
    bool send_to(std::string_view label, const Json& message) { return host_.send_to(label, message); }

    // Called once, when the launcher page has finished loading.
    void on_main_loaded(std::function<void()> listener) { main_loaded_ = std::move(listener); }

    // One window with its web view.
    struct Page {
        PageShell* shell = nullptr;
        std::string label;
        host::PageHost::PageId id = 0;
        GtkWindow* window = nullptr;
        WebKitWebView* view = nullptr;
        bool loaded = false;
        // The last press of the primary button on the page, for moving the window by its drag region.
        guint32 press_time = GDK_CURRENT_TIME;
        int press_root_x = 0;
        int press_root_y = 0;
        // A file drag over the page: the paths are fetched once on entry and again on the drop.
        bool drag_inside = false;
        bool fetching_preview = false;
        bool dropping = false;
        // The open folder picker and the page's call waiting for its answer.
        GObjectRef<GtkFileChooserNative> folder_picker;
        std::optional<PageReply> folder_reply;
    };

private:
    friend struct PageCallbacks;
    void handle_message(Page& page, const Json& message, const PageReply& reply);
    void handle_window_op(Page& page, host::WindowOp op, const Json& args, const PageReply& reply);
    void deliver(std::string_view label, const Json& message);
    void forget(const std::string& label);

    host::PageHost& host_;
    MainThread& main_thread_;
    GObjectRef<WebKitWebContext> web_context_;
    std::map<std::string, std::unique_ptr<Page>, std::less<>> pages_;
    std::function<void()> main_loaded_;
    bool main_has_items_ = false;
};

} // namespace quill::linux_shell
