#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wrl/client.h>

#include "app/host/page_engine.h"
#include "app/host/page_host.h"
#include "app/host/page_session.h"
#include "app/host/page_windows.h"
#include "app/ui_thread.h"
#include "core/json.h"
#include "shell/windows/program/webview2.h"
#include "shell/windows/program/webview_runtime.h"

namespace quill::windows_desktop {

using host::PageWindowOptions;

// The WebView2 engine of the page session: Win32 windows with a web view each, the page's files
// served as app:// from the program, messages from WebMessageReceived handed to the session and
// answered through PostWebMessageAsJson, messages to pages the same way, dropped files' paths, and
// the window primitives the session asks for. UI thread only, except where a method says otherwise.
class WebViewPages final : public host::PageEngine {
public:
    WebViewPages(host::PageHost& host, UiThread& ui, HICON icon);
    ~WebViewPages() override;
    WebViewPages(const WebViewPages&) = delete;
    WebViewPages& operator=(const WebViewPages&) = delete;

    // Starts making the web view environment; windows made before it is ready get their web view
    // once it is. A failure to make the environment or a web view, and a browser process that
    // ends, are met by making them again; `give_up` runs, once, after kMaxFailures in a row.
    Status start(const WebViewRuntime& runtime, const std::filesystem::path& user_data, std::function<void()> give_up);
    static constexpr int kMaxFailures = 3;

    // Creates a window with its page loading; it stays hidden until shown.
    HWND make_window(const PageWindowOptions& options);
    [[nodiscard]] HWND window(std::string_view label) const;
    [[nodiscard]] ICoreWebView2* view(std::string_view label) const;

    // One message to the page of every open window.
    void send_to_all(const Json& message) { session_.send_to_all(message); }
    bool send_to(std::string_view label, const Json& message) { return session_.send_to(label, message); }

    bool create_window(const PageWindowOptions& options) override { return make_window(options) != nullptr; }
    void hide(std::string_view label) override;
    void present(std::string_view label) override;
    void begin_drag(std::string_view label) override;
    void pick_folder(std::string_view owner, const host::FolderRequest& request,
        std::function<void(host::FolderChoice)> answer) override;

    // Gives a window's page the keyboard: into its web view once there is one, the window itself
    // before.
    void focus(std::string_view label);

    // Runs a script in a window's page once its document has loaded (at once when it has), and
    // again each time the page loads anew (after its renderer ended, say): one run before the load
    // would go to the blank document that precedes the page, and be lost.
    bool run_script(std::string_view label, const std::string& script);

    // Sizes a window's client area in logical pixels, at the window's DPI.
    void resize(std::string_view label, int width, int height);

    // Activation changes of the launcher window (WM_ACTIVATE), reported as they come.
    void on_main_activation(std::function<void(bool active)> listener) { main_activation_ = std::move(listener); }

    // One window with its web view.
    struct Page {
        WebViewPages* owner = nullptr;
        std::string label;
        std::string address;
        host::PageHost::PageId id = 0;
        HWND window = nullptr;
        bool transparent = false;
        bool loaded = false;
        // The page has sent a message: its document, listening, is there even before it loaded.
        bool listening = false;
        std::vector<std::string> scripts;
        Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller;
        Microsoft::WRL::ComPtr<ICoreWebView2> view;
    };

private:
    friend struct PageEvents;
    void attach_web_view(Page& page);
    void make_environment();
    void on_process_failed(const std::string& label, COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    // Counts one failure and makes what is missing again, or gives up after too many.
    void recover(const std::string& what);
    void recreate();
    void handle_dropped_files(Page& page, ICoreWebView2WebMessageReceivedEventArgs* args);
    void deliver(std::string_view label, const Json& message);
    void forget(HWND window);
    void on_loaded(Page& page);
    Page* page_of(std::string_view label) const;

    UiThread& ui_;
    host::PageSession session_;
    HICON icon_;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
    const WebViewRuntime* runtime_ = nullptr;
    std::filesystem::path user_data_;
    std::function<void()> give_up_;
    int failures_ = 0;
    bool making_environment_ = false;
    std::map<std::string, std::unique_ptr<Page>, std::less<>> pages_;
    std::function<void(bool)> main_activation_;
};

// What the page's WebView2 transport sends back for the call numbered `call`: the command's JSON
// text, or its error.
Json page_reply_message(std::uint64_t call, const CommandReply& answer);

} // namespace quill::windows_desktop
