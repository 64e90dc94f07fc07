#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/host/page_engine.h"
#include "app/host/page_host.h"
#include "app/host/page_session.h"
#include "app/host/page_windows.h"
#include "app/ui_thread.h"
#include "core/json.h"
#include "platform/linux/gobject_ref.h"

namespace quill::linux_shell {

// Sets a window's size where the user cannot change it: GTK keeps a non-resizable window at its
// contents' natural size, so the size is pinned through the window manager's size hints instead.
void fix_window_size(GtkWindow* window, int width, int height);

using host::PageWindowOptions;

// The GTK and WebKit engine of the page session: windows with a web view each, messages from each
// page's script handler handed to the session and answered through the handler's promise, messages
// to pages through script, file drags, and the window primitives the session asks for. GTK thread
// only.
class PageShell final : public host::PageEngine {
public:
    PageShell(host::PageHost& host, UiThread& ui);
    ~PageShell() override;
    PageShell(const PageShell&) = delete;
    PageShell& operator=(const PageShell&) = delete;

    // Creates a window with its page loading; it stays hidden until shown.
    GtkWindow* make_window(const PageWindowOptions& options);
    [[nodiscard]] GtkWindow* window(std::string_view label) const;
    [[nodiscard]] WebKitWebView* view(std::string_view label) const;

    // One message to the page of every open window.
    void send_to_all(const Json& message) { session_.send_to_all(message); }
    bool send_to(std::string_view label, const Json& message) { return session_.send_to(label, message); }

    bool create_window(const PageWindowOptions& options) override { return make_window(options) != nullptr; }
    void hide(std::string_view label) override;
    void present(std::string_view label) override;
    void begin_drag(std::string_view label) override;
    void pick_folder(std::string_view owner, const host::FolderRequest& request,
        std::function<void(host::FolderChoice)> answer) override;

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
        // The open folder picker and the session waiting for its answer.
        GObjectRef<GtkFileChooserNative> folder_picker;
        std::function<void(host::FolderChoice)> folder_answer;
    };

private:
    friend struct PageCallbacks;
    void deliver(std::string_view label, const Json& message);
    void forget(const std::string& label);
    [[nodiscard]] Page* page_of(std::string_view label) const;

    UiThread& ui_;
    host::PageSession session_;
    GObjectRef<WebKitWebContext> web_context_;
    std::map<std::string, std::unique_ptr<Page>, std::less<>> pages_;
    std::function<void()> main_loaded_;
};

// Closes a page's folder picker without an answer: its window is going.
void close_folder_picker(PageShell::Page& page);

} // namespace quill::linux_shell
