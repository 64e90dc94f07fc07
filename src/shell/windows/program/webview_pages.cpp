/*
 * Hosts the program's page windows. Each Win32 window carries a Page reached through its user
 * data, and once the shared WebView2 environment exists, each page gets a controller and a view
 * that load its address from files the host serves. Messages from a page are parsed and handed to
 * the session. Answers come back through deliver, which posts JSON only once the page has loaded
 * or has spoken. Failures of the environment, a web view or its processes go through recover,
 * which retries from the message loop and gives up after kMaxFailures in a row. A completed load
 * resets that count.
 */
#include "shell/windows/program/webview_pages.h"

#include <algorithm>
#include <cstdio>

#include <shlwapi.h>

#include "core/debug_log.h"
#include "core/json/bounded_json.h"
#include "platform/windows/system_error_text.h"
#include "platform/windows/wide_text.h"
#include "shell/windows/program/com_callback.h"
#include "shell/windows/program/page_files.h"

namespace quill::windows_desktop {

using Microsoft::WRL::ComPtr;

namespace {

constexpr const wchar_t* kPageWindowClass = L"QuillmerePageWindow";

// Text the SDK hands out, freed the way it asks.
std::string take_text(LPWSTR text)
{
    // A null pointer, as a failed getter leaves it, becomes an empty string.
    if (text == nullptr)
        return {};
    std::string narrowed = narrow(text);
    // Freed only after narrowing has read it.
    CoTaskMemFree(text);
    return narrowed;
}

std::wstring response_headers(std::string_view content_type)
{
    // Every served file carries the page's content policy and nosniff, so the web view takes the
    // content type as given rather than guessing it from the bytes.
    std::string headers = "Content-Type: " + std::string(content_type)
        + "\r\nContent-Security-Policy: " + std::string(host::kContentPolicy) + "\r\nX-Content-Type-Options: nosniff";
    return wide(headers);
}

int scaled(int logical, UINT dpi)
{
    // Converts logical pixels at 96 DPI to physical pixels. For example, 400 at 144 DPI gives
    // MulDiv(400, 144, 96) = 600.
    return MulDiv(logical, static_cast<int>(dpi), 96);
}

} // namespace

// The window procedure and the web view's event handlers, kept together; each finds its page through
// the window's user data or the label it was made for.
struct PageEvents {
    static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        // Messages that arrive before make_window sets the user data, or after forget or the
        // destructor clears it, find no page and get default handling.
        auto* page = reinterpret_cast<WebViewPages::Page*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (page == nullptr)
            return DefWindowProcW(window, message, wparam, lparam);
        switch (message) {
        case WM_SIZE:
            // Before the web view is attached there is nothing to size. attach_web_view sets the
            // first bounds itself.
            if (page->controller) {
                RECT bounds {};
                GetClientRect(window, &bounds);
                page->controller->put_Bounds(bounds);
            }
            return 0;
        case WM_MOVE:
            // The web view places its own pop-ups and accessibility tree by where its window is.
            if (page->controller)
                page->controller->NotifyParentWindowPositionChanged();
            return 0;
        case WM_ACTIVATE: {
            const bool active = LOWORD(wparam) != WA_INACTIVE;
            // Typing goes to the page as soon as its window is active.
            if (active && page->controller)
                page->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
            // Only the main window reports its activation to the owner's callback, and it reports
            // deactivation as false.
            if (page->label == "main" && page->owner->main_activation_)
                page->owner->main_activation_(active);
            return 0;
        }
        case WM_DPICHANGED: {
            // lparam carries the system's suggested rectangle for the new DPI. Taking it keeps the
            // window's size in step with the scale.
            const auto* suggested = reinterpret_cast<const RECT*>(lparam);
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_CLOSE:
            // The resident launcher keeps its one window for the next trigger; other windows go.
            if (page->label == "main")
                ShowWindow(window, SW_HIDE);
            else
                DestroyWindow(window);
            return 0;
        // Reached for windows destroyed by WM_CLOSE or by anything else. The destructor clears the
        // user data first, so its destructions end at the default handling above.
        case WM_DESTROY:
            page->owner->forget(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wparam, lparam);
        }
    }

    static void serve(WebViewPages& pages, ICoreWebView2WebResourceRequestedEventArgs* args)
    {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        // Without a request, no response is set.
        if (FAILED(args->get_Request(&request)))
            return;
        LPWSTR uri = nullptr;
        request->get_Uri(&uri);
        // A URI outside the page origin, or one naming no embedded file, gets the 404 branch.
        auto file = page_file_for(take_text(uri));
        ComPtr<ICoreWebView2WebResourceResponse> response;
        if (file) {
            ComPtr<IStream> stream;
            // SHCreateMemStream copies the bytes into a stream it owns, so `file` may go out of
            // scope. Attach takes the one reference the call returns.
            stream.Attach(SHCreateMemStream(
                reinterpret_cast<const BYTE*>(file->bytes.data()), static_cast<UINT>(file->bytes.size())));
            pages.environment_->CreateWebResourceResponse(
                stream.Get(), 200, L"OK", response_headers(file->content_type).c_str(), &response);
        } else {
            pages.environment_->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", &response);
        }
        // If making the response failed, no response is set.
        if (response)
            args->put_Response(response.Get());
    }

    static void refuse_other_origins(ICoreWebView2NavigationStartingEventArgs* args)
    {
        LPWSTR uri = nullptr;
        args->get_Uri(&uri);
        // The page never leaves its origin.
        if (!host::is_page_origin(take_text(uri)))
            args->put_Cancel(TRUE);
    }

    static void receive(WebViewPages& pages, const std::string& label, ICoreWebView2WebMessageReceivedEventArgs* args)
    {
        // A label with no page (its window gone) drops the message.
        auto* page = pages.page_of(label);
        if (page == nullptr)
            return;
        // Any message, even one rejected below, marks the page as running its script. deliver may
        // then post to it before its navigation has completed.
        page->listening = true;
        LPWSTR source = nullptr;
        args->get_Source(&source);
        auto origin = take_text(source);
        LPWSTR json = nullptr;
        if (FAILED(args->get_WebMessageAsJson(&json)))
            return;
        auto parsed = parse_bounded_json(take_text(json));
        if (!parsed || !parsed->is_object())
            return;
        // A file drop is handled only when the message's source is the page origin. It carries no
        // id and gets no reply.
        if (parsed->value("kind", "") == "drop-files") {
            if (host::is_page_origin(origin))
                pages.handle_dropped_files(*page, args);
            return;
        }
        // A call carries the number its answer names; without one it cannot be answered.
        const auto id_field = parsed->find("id");
        // A missing id, or one that is negative, fractional or not a number, drops the call
        // unanswered.
        if (id_field == parsed->end() || !id_field->is_number_unsigned())
            return;
        const auto call = id_field->get<std::uint64_t>();
        // The answer's callback holds the label and the call id, not the page. An answer that
        // comes after the window is gone finds no page in deliver and is dropped.
        pages.session_.receive_from(origin, host::PageCaller { page->label, page->id }, *parsed,
            [&pages, label, call](
                const CommandReply& answer) { pages.deliver(label, page_reply_message(call, answer)); });
    }
};

Json page_reply_message(std::uint64_t call, const CommandReply& answer)
{
    // The reply names the call by its id and carries either `text` on success or `error` on
    // failure, for example {"kind":"reply","id":7,"text":"..."}.
    Json message = { { "kind", "reply" }, { "id", call } };
    if (answer)
        message["text"] = *answer;
    else
        message["error"] = answer.error();
    return message;
}

WebViewPages::WebViewPages(host::PageHost& host, UiThread& ui, HICON icon)
    : ui_(ui)
    , session_(host, ui, *this)
    , icon_(icon)
{
    WNDCLASSEXW window_class {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = PageEvents::window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = icon;
    window_class.hIconSm = icon;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kPageWindowClass;
    // A second registration of the same class fails, and the class registered first, with its
    // icon, stays in use.
    RegisterClassExW(&window_class);
}

WebViewPages::~WebViewPages()
{
    // Each page is cleared and taken out of the map before its window is destroyed. WM_DESTROY
    // then finds no page, and forget never erases it a second time.
    while (!pages_.empty()) {
        auto& page = *pages_.begin()->second;
        // Shutting down: the other pages go with it, nobody is told.
        SetWindowLongPtrW(page.window, GWLP_USERDATA, 0);
        if (page.controller)
            page.controller->Close();
        session_.drop_page(page.id);
        HWND window = page.window;
        pages_.erase(pages_.begin());
        DestroyWindow(window);
    }
}

Status WebViewPages::start(
    const WebViewRuntime& runtime, const std::filesystem::path& user_data, std::function<void()> give_up)
{
    // Kept so that make_environment can start again with the same runtime, folder and give-up
    // action after the browser process has ended.
    runtime_ = &runtime;
    user_data_ = user_data;
    give_up_ = std::move(give_up);
    // Set before the call so that make_environment does not begin a second environment while this
    // one is pending.
    making_environment_ = true;
    auto started = runtime.create_environment(user_data, [this](HRESULT result, ICoreWebView2Environment* environment) {
        making_environment_ = false;
        if (FAILED(result) || environment == nullptr) {
            recover("the WebView2 environment failed: " + system_error_text(static_cast<std::uint32_t>(result)));
            return;
        }
        environment_ = environment;
        // Windows made while the environment was pending get their web views now. Once the
        // environment exists, make_window attaches them itself.
        for (auto& [label, page] : pages_)
            if (!page->controller)
                attach_web_view(*page);
    });
    // A start that failed at once leaves nothing pending, so a later make_environment may try
    // again.
    if (!started)
        making_environment_ = false;
    return started;
}

void WebViewPages::make_environment()
{
    // Does nothing while an environment exists or is on its way, or before start has given a
    // runtime.
    if (environment_ || making_environment_ || runtime_ == nullptr)
        return;
    if (auto started = start(*runtime_, user_data_, give_up_); !started)
        recover(started.error());
}

void WebViewPages::recover(const std::string& what)
{
    log_debug("webview2: " + what);
    std::fprintf(stderr, "%s\n", what.c_str());
    // failures_ counts failures since the last completed load. The first kMaxFailures - 1 failures
    // each post a retry, failure number kMaxFailures posts give_up_ once, and every later one is
    // only logged.
    if (++failures_ == kMaxFailures) {
        // Its message box runs a loop of its own: not inside the runtime's call that failed.
        (void)ui_.post([this] {
            if (give_up_)
                give_up_();
        });
        return;
    }
    if (failures_ > kMaxFailures)
        return;
    // From the message loop, not inside the runtime's call that reported the failure.
    (void)ui_.post([this] { recreate(); });
}

void WebViewPages::recreate()
{
    // After the browser process has ended the environment is gone, so it is made first. Its
    // completion then attaches the pages.
    if (!environment_) {
        make_environment();
        return;
    }
    // Pages that already have a controller are left alone. Only those whose web view failed are
    // tried again.
    for (auto& [label, page] : pages_)
        if (!page->controller)
            attach_web_view(*page);
}

void WebViewPages::on_process_failed(const std::string& label, COREWEBVIEW2_PROCESS_FAILED_KIND kind)
{
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
        // Every web view reports the one exit; the first report has made them anew already.
        if (!environment_)
            return;
        // The runtime has closed every web view of the environment: all of it is made anew.
        for (auto& [name, page] : pages_) {
            // Clearing controller and view lets the environment's completion attach every page
            // afresh. Clearing loaded and listening holds deliver back until the new document
            // runs.
            page->controller.Reset();
            page->view.Reset();
            page->loaded = false;
            page->listening = false;
        }
        // With no environment, the retry that recover posts goes through make_environment.
        environment_.Reset();
        recover("the WebView2 browser process ended");
        return;
    }
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED
        || kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE) {
        // The page shows the runtime's error page until it is loaded again.
        auto* page = page_of(label);
        // A page without a view has nothing to reload. One whose view is being remade navigates
        // once it is attached.
        if (page == nullptr || !page->view)
            return;
        page->loaded = false;
        page->listening = false;
        log_debug("webview2: the page of window '" + label + "' is loaded again after its renderer ended");
        // Navigating again leaves loaded false for NavigationCompleted, so on_loaded runs the
        // page's scripts once more.
        page->view->Navigate(wide(page->address).c_str());
    }
}

HWND WebViewPages::make_window(const PageWindowOptions& options)
{
    auto page = std::make_unique<Page>();
    page->owner = this;
    page->label = options.label;
    page->address = options.address;
    page->transparent = options.transparent;

    // An undecorated window is a bare popup. A decorated one that is not resizable loses its
    // sizing frame and its maximize box.
    DWORD style = WS_POPUP;
    if (options.decorated) {
        style = WS_OVERLAPPEDWINDOW;
        if (!options.resizable)
            style &= ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);
    }
    DWORD extended = 0;
    if (options.always_on_top)
        extended |= WS_EX_TOPMOST;
    // A tool window stays off the taskbar.
    if (!options.in_taskbar)
        extended |= WS_EX_TOOLWINDOW;

    // Before the window exists there is no monitor to ask, so the system DPI sets the size. A
    // later change of DPI arrives as WM_DPICHANGED.
    const UINT dpi = GetDpiForSystem();
    // width and height give the client area in logical pixels. AdjustWindowRectExForDpi grows the
    // rectangle by the frame this style adds.
    RECT frame { 0, 0, scaled(options.width, dpi), scaled(options.height, dpi) };
    AdjustWindowRectExForDpi(&frame, style, FALSE, extended, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    if (options.centred) {
        RECT work {};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        // Centred on the primary work area. For example, a 1920-wide area and an 800-wide window
        // give x = 560.
        x = work.left + (work.right - work.left - width) / 2;
        y = work.top + (work.bottom - work.top - height) / 2;
    }
    HWND window = CreateWindowExW(extended, kPageWindowClass, wide(options.title).c_str(), style, x, y, width, height,
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "window '%s' could not be made: %s\n", options.label.c_str(), last_error_text().c_str());
        return nullptr;
    }
    page->window = window;
    // From here on, the window procedure finds this page.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page.get()));
    // The session may send from any thread. Off the UI thread, the label and a copy of the message
    // are posted so that deliver runs there.
    page->id = session_.open_page(options.label, [this, label = options.label](const Json& message) {
        if (ui_.is_current())
            deliver(label, message);
        else
            (void)ui_.post([this, label, message] { deliver(label, message); });
    });
    auto& added = *page;
    pages_[options.label] = std::move(page);
    // Without an environment yet, start's completion or recreate attaches the web view later.
    if (environment_)
        attach_web_view(added);
    return window;
}

void WebViewPages::attach_web_view(Page& page)
{
    // The label and window are captured by value, so a page replaced or gone by completion time is
    // recognised below.
    auto handler = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [this, label = page.label, window = page.window](HRESULT result, ICoreWebView2Controller* controller) {
            auto* page = page_of(label);
            // The window may have gone while its web view was being made.
            if (page == nullptr || page->window != window)
                return S_OK;
            // A failure leaves the page without a controller, so recreate tries it again.
            if (FAILED(result) || controller == nullptr) {
                recover("the web view of window '" + label
                    + "' failed: " + system_error_text(static_cast<std::uint32_t>(result)));
                return S_OK;
            }
            ComPtr<ICoreWebView2> made;
            const HRESULT got = controller->get_CoreWebView2(&made);
            if (FAILED(got) || !made) {
                // Closed because this controller is not kept.
                controller->Close();
                recover("the web view of window '" + label
                    + "' has no ICoreWebView2: " + system_error_text(static_cast<std::uint32_t>(got)));
                return S_OK;
            }
            // Assigning to a ComPtr takes a reference of its own, which keeps the controller past
            // this call.
            page->controller = controller;
            page->view = made;
            if (page->transparent) {
                // The backdrop shows through wherever the page paints nothing.
                ComPtr<ICoreWebView2Controller2> controller2;
                if (SUCCEEDED(controller->QueryInterface(
                        IID_ICoreWebView2Controller2, reinterpret_cast<void**>(controller2.GetAddressOf()))))
                    controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR { 0, 0, 0, 0 });
            }
            RECT bounds {};
            GetClientRect(window, &bounds);
            // Sized here because any WM_SIZE before this found no controller.
            controller->put_Bounds(bounds);

            auto& view = *page->view.Get();
            // No developer tools (F12, "Inspect") in the shipped program, and no browser menu:
            // the page draws its own.
            ComPtr<ICoreWebView2Settings> settings;
            if (SUCCEEDED(view.get_Settings(settings.GetAddressOf()))) {
                settings->put_AreDevToolsEnabled(FALSE);
                settings->put_AreDefaultContextMenusEnabled(FALSE);
            }
            EventRegistrationToken token {};
            // Sends every request to the page origin, of any resource kind, through
            // WebResourceRequested to serve.
            view.AddWebResourceRequestedFilter(
                wide(std::string(host::kPageOrigin) + "/*").c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
            auto serve = make_callback<ICoreWebView2WebResourceRequestedEventHandler>(
                IID_ICoreWebView2WebResourceRequestedEventHandler,
                [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                    PageEvents::serve(*this, args);
                    return S_OK;
                });
            // Each registration overwrites the token. After the local ComPtrs go, the view's own
            // references keep the handlers alive.
            view.add_WebResourceRequested(serve.Get(), &token);
            auto navigation = make_callback<ICoreWebView2NavigationStartingEventHandler>(
                IID_ICoreWebView2NavigationStartingEventHandler,
                [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                    PageEvents::refuse_other_origins(args);
                    return S_OK;
                });
            view.add_NavigationStarting(navigation.Get(), &token);
            // The page opens no windows of its own: the host makes them when asked.
            auto new_window = make_callback<ICoreWebView2NewWindowRequestedEventHandler>(
                IID_ICoreWebView2NewWindowRequestedEventHandler,
                [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                    // Marked handled with no new window supplied, so the request opens nothing.
                    args->put_Handled(TRUE);
                    return S_OK;
                });
            view.add_NewWindowRequested(new_window.Get(), &token);
            auto message = make_callback<ICoreWebView2WebMessageReceivedEventHandler>(
                IID_ICoreWebView2WebMessageReceivedEventHandler,
                [this, label](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                    PageEvents::receive(*this, label, args);
                    return S_OK;
                });
            view.add_WebMessageReceived(message.Get(), &token);
            auto completed = make_callback<ICoreWebView2NavigationCompletedEventHandler>(
                IID_ICoreWebView2NavigationCompletedEventHandler,
                [this, label](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                    auto* page = page_of(label);
                    // Only the first completion after a load or reload counts. Later completions
                    // leave the page alone until loaded is cleared.
                    if (page != nullptr && !page->loaded) {
                        page->loaded = true;
                        // A page that loads ends the run of failures, so recover counts afresh.
                        failures_ = 0;
                        log_debug("page: " + label + " loaded");
                        on_loaded(*page);
                    }
                    return S_OK;
                });
            view.add_NavigationCompleted(completed.Get(), &token);
            auto process_failed
                = make_callback<ICoreWebView2ProcessFailedEventHandler>(IID_ICoreWebView2ProcessFailedEventHandler,
                    [this, label](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                        COREWEBVIEW2_PROCESS_FAILED_KIND kind {};
                        if (SUCCEEDED(args->get_ProcessFailedKind(&kind)))
                            // Not inside the runtime's event: recovering closes and makes web views.
                            (void)ui_.post([this, label, kind] { on_process_failed(label, kind); });
                        return S_OK;
                    });
            view.add_ProcessFailed(process_failed.Get(), &token);
            // Served through the filter above, and allowed by refuse_other_origins only because it
            // lies inside the origin.
            view.Navigate(wide(page->address).c_str());
            return S_OK;
        });
    // A failure reported at once, before any completion, is recovered here.
    const HRESULT started = environment_->CreateCoreWebView2Controller(page.window, handler.Get());
    if (FAILED(started))
        recover("the web view of window '" + page.label
            + "' could not be made: " + system_error_text(static_cast<std::uint32_t>(started)));
}

HWND WebViewPages::window(std::string_view label) const
{
    auto* page = page_of(label);
    return page != nullptr ? page->window : nullptr;
}

ICoreWebView2* WebViewPages::view(std::string_view label) const
{
    auto* page = page_of(label);
    // No reference is added: the pointer is valid only while the page keeps its view.
    return page != nullptr ? page->view.Get() : nullptr;
}

WebViewPages::Page* WebViewPages::page_of(std::string_view label) const
{
    auto found = pages_.find(label);
    return found == pages_.end() ? nullptr : found->second.get();
}

void WebViewPages::resize(std::string_view label, int width, int height)
{
    auto* page = page_of(label);
    if (page == nullptr)
        return;
    // Unlike make_window, this uses the window's own DPI and current styles, so the client area
    // becomes width by height logical pixels on the monitor it is on.
    const UINT dpi = GetDpiForWindow(page->window);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(page->window, GWL_STYLE));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(page->window, GWL_EXSTYLE));
    RECT frame { 0, 0, scaled(width, dpi), scaled(height, dpi) };
    AdjustWindowRectExForDpi(&frame, style, FALSE, extended, dpi);
    SetWindowPos(page->window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WebViewPages::focus(std::string_view label)
{
    auto* page = page_of(label);
    if (page == nullptr)
        return;
    // The window's own focus would take the keyboard back from the web view's child window.
    if (page->controller)
        page->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
    else
        SetFocus(page->window);
}

bool WebViewPages::run_script(std::string_view label, const std::string& script)
{
    auto* page = page_of(label);
    if (page == nullptr)
        return false;
    // An identical script is stored only once, but it still runs now if the page is loaded.
    if (std::ranges::find(page->scripts, script) == page->scripts.end())
        page->scripts.push_back(script);
    // Before the page has loaded, the script waits for on_loaded.
    if (page->loaded && page->view)
        page->view->ExecuteScript(wide(script).c_str(), nullptr);
    return true;
}

void WebViewPages::on_loaded(Page& page)
{
    // Runs every remembered script, in the order first given, on each completed load.
    for (const auto& script : page.scripts)
        page.view->ExecuteScript(wide(script).c_str(), nullptr);
}

void WebViewPages::deliver(std::string_view label, const Json& message)
{
    auto* page = page_of(label);
    // Before its document is there a page cannot hear it (the runtime drops the message); a page
    // asks for what it shows once it runs, and is answered as soon as it has asked.
    if (page == nullptr || !page->view || !(page->loaded || page->listening))
        return;
    auto* target = page->view.Get();
    const HRESULT posted = target->PostWebMessageAsJson(wide(host::page_json_text(message)).c_str());
    if (FAILED(posted))
        log_debug("page: a message was not delivered: " + system_error_text(static_cast<std::uint32_t>(posted)));
}

void WebViewPages::forget(HWND window)
{
    for (auto found = pages_.begin(); found != pages_.end(); ++found) {
        if (found->second->window != window)
            continue;
        // Cleared first so that no later message of this window reaches the Page being erased.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (found->second->controller)
            found->second->controller->Close();
        // The id is copied out because erasing destroys the Page.
        auto id = found->second->id;
        pages_.erase(found);
        session_.close_page(id);
        return;
    }
}

void WebViewPages::handle_dropped_files(Page& page, ICoreWebView2WebMessageReceivedEventArgs* args)
{
    // The page hands the dropped File objects over with its message; only the host can read their
    // full paths.
    std::vector<std::string> paths;
    ComPtr<ICoreWebView2WebMessageReceivedEventArgs2> with_objects;
    ComPtr<ICoreWebView2ObjectCollectionView> objects;
    // A runtime without the second interface or without additional objects yields an empty list.
    // The page still gets a drop message.
    if (SUCCEEDED(args->QueryInterface(
            IID_ICoreWebView2WebMessageReceivedEventArgs2, reinterpret_cast<void**>(with_objects.GetAddressOf())))
        && SUCCEEDED(with_objects->get_AdditionalObjects(&objects))) {
        UINT32 count = 0;
        objects->get_Count(&count);
        for (UINT32 index = 0; index < count; ++index) {
            ComPtr<IUnknown> object;
            ComPtr<ICoreWebView2File> file;
            // Objects that are not files are skipped.
            if (FAILED(objects->GetValueAtIndex(index, &object))
                || FAILED(object->QueryInterface(IID_ICoreWebView2File, reinterpret_cast<void**>(file.GetAddressOf()))))
                continue;
            LPWSTR path = nullptr;
            if (SUCCEEDED(file->get_Path(&path)))
                paths.push_back(take_text(path));
        }
    }
    // deliver's rules still apply: a page that has neither loaded nor spoken gets nothing.
    deliver(page.label, host::drag_message("drop", paths));
}

} // namespace quill::windows_desktop
