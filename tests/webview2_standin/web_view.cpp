/*
 * Plays the runtime's ICoreWebView2 for one web view under an id that browser messages find it by.
 * Each program call passes usable (owner thread, not closed), then is answered at once or queued
 * with later. A navigation raises NavigationStarting, goes to the browser driver or, without one,
 * to the program's WebResourceRequested handlers, and ends in finish_navigation. on_browser
 * answers requests, marks commits and loads, relays page messages and script results, and reports
 * process failures. loaded_ gates scripts and posted messages.
 */
#include "webview2_standin/web_view.h"

#include <algorithm>
#include <cwctype>

#include "webview2_standin/browser_link.h"
#include "webview2_standin/dispatcher.h"
#include "webview2_standin/faults.h"
#include "webview2_standin/views.h"

namespace standin {

using nlohmann::json;

namespace {

// The runtime's filter patterns: '*' stands for any run of characters, the rest compares as is.
bool matches(const wchar_t* pattern, const wchar_t* text)
{
    if (*pattern == L'\0')
        return *text == L'\0';
    if (*pattern == L'*')
        return matches(pattern + 1, text) || (*text != L'\0' && matches(pattern, text + 1));
    // Other characters compare one for one without regard to case, and both texts must end
    // together.
    return std::towlower(*pattern) == std::towlower(*text) && matches(pattern + 1, text + 1);
}

// Finds a header's value in CRLF-separated lines by name, ignoring case and skipping spaces after
// the colon: 'Content-Type: text/html' gives 'text/html', and an absent header gives an empty
// string.
std::wstring header_line_value(const std::wstring& headers, const std::wstring& name)
{
    std::size_t start = 0;
    while (start < headers.size()) {
        auto end = headers.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = headers.size();
        auto line = headers.substr(start, end - start);
        auto colon = line.find(L':');
        if (colon != std::wstring::npos && _wcsicmp(line.substr(0, colon).c_str(), name.c_str()) == 0)
            return line.substr(line.find_first_not_of(L' ', colon + 1));
        start = end + 2;
    }
    return {};
}

} // namespace

// The view can be found by id for its whole life, from construction until the destructor forgets
// it.
WebView::WebView(int id)
    : Object("WebView", { &IID_ICoreWebView2 })
    , id_(id)
    , settings_(new Settings())
{
    register_view(this);
}

WebView::~WebView()
{
    forget_view(this);
}

// The thread is checked first, so a call off the owner thread is logged as that even on a closed
// view.
bool WebView::usable(const char* method)
{
    if (!on_owner_thread(method))
        return false;
    if (closed_) {
        breach(std::string(method) + " called on a web view after Close");
        return false;
    }
    return true;
}

// A second close returns at once, so the browser gets one close message per view.
void WebView::close()
{
    if (closed_)
        return;
    closed_ = true;
    loaded_ = false;
    send_to_browser({ { "op", "close" }, { "view", id_ } });
    // The runtime lets go of the program's handlers with the web view.
    NavigationStarting_.clear();
    NavigationCompleted_.clear();
    WebResourceRequested_.clear();
    WebMessageReceived_.clear();
    NewWindowRequested_.clear();
    ProcessFailed_.clear();
    scripts_.clear();
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings)
{
    if (!usable("ICoreWebView2::get_Settings"))
        return kClosed;
    *settings = Ref<ICoreWebView2Settings>::share(settings_.get()).detach();
    return S_OK;
}

HRESULT WebView::get_Source(LPWSTR* uri)
{
    if (!usable("ICoreWebView2::get_Source"))
        return kClosed;
    *uri = task_text(source_);
    return S_OK;
}

HRESULT WebView::Navigate(LPCWSTR uri)
{
    if (!usable("ICoreWebView2::Navigate"))
        return kClosed;
    // A target with no colon has no scheme and is refused at once with E_INVALIDARG. Anything with
    // one, such as about:blank, is accepted and started later.
    if (uri == nullptr)
        return E_INVALIDARG;
    std::wstring target = uri;
    if (target.find(L':') == std::wstring::npos)
        return E_INVALIDARG;
    // The queued work holds a reference, so the view lives on even if the program releases it
    // before the work runs.
    Ref<WebView> self = Ref<WebView>::share(this);
    later([self, target] { self->start_navigation(target, true); });
    return S_OK;
}

// Each start takes the next navigation id, which the completion reports. A handler that cancels
// ends the navigation at once as OPERATION_CANCELED, before loaded_ is touched.
void WebView::start_navigation(std::wstring uri, bool by_program)
{
    if (closed_)
        return;
    const UINT64 id = ++navigation_;
    Ref<NavigationStartingArgs> starting(new NavigationStartingArgs(uri, id, !by_program));
    NavigationStarting_.raise([&](auto* handler) { handler->Invoke(this, starting.get()); });
    if (starting->cancelled()) {
        finish_navigation(false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
        return;
    }
    loaded_ = false;
    // Only app: addresses are checked against the schemes the environment's options registered;
    // others pass.
    if (uri.rfind(L"app:", 0) == 0 && !scheme_registered(uri)) {
        breach("navigation to " + narrow(uri.c_str()) + ": its scheme was not registered before the environment");
        finish_navigation(false, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
        return;
    }
    navigating_to_ = uri;
    // With a browser, the program's own navigation is forwarded, and its outcome arrives later
    // through the committed and loaded messages to on_browser.
    if (have_browser()) {
        if (by_program)
            send_to_browser({ { "op", "navigate" }, { "view", id_ }, { "uri", narrow(uri.c_str()) } });
        return;
    }
    // Without a browser the stand-in fetches the document itself, as the browser would first.
    auto response = ask_program(uri, L"GET", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
    if (!response) {
        finish_navigation(false, COREWEBVIEW2_WEB_ERROR_STATUS_HOST_NAME_NOT_RESOLVED);
        return;
    }
    source_ = uri;
    // Only a 2xx status loads. A 404 completes the navigation as failed with status UNKNOWN, and
    // source_ already names the address.
    finish_navigation(response->status() >= 200 && response->status() < 300, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
}

void WebView::finish_navigation(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status)
{
    if (closed_)
        return;
    loaded_ = success;
    note("navigation " + std::to_string(navigation_) + " of view " + std::to_string(id_) + ": "
        + (success ? "loaded " + narrow(source_.c_str()) : "failed"));
    Ref<NavigationCompletedArgs> completed(new NavigationCompletedArgs(success, status, navigation_));
    NavigationCompleted_.raise([&](auto* handler) { handler->Invoke(this, completed.get()); });
    // Injected exits are queued after the completion handlers have run, so the program sees the
    // load before the failure. Each pending fault is spent on a successful load only.
    if (success && inject("browser-exit-after-load"))
        later([] { end_browser_process(); });
    if (success && inject("renderer-exit-after-load"))
        later([self = Ref<WebView>::share(this)] {
            self->fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
        });
}

bool WebView::filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const
{
    return std::ranges::any_of(filters_, [&](const auto& filter) {
        return (filter.second == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter.second == context)
            && matches(filter.first.c_str(), uri.c_str());
    });
}

// Raises WebResourceRequested only for filtered requests and returns the response a handler set,
// with a reference of its own. An empty Ref means unfiltered or unanswered.
Ref<Response> WebView::ask_program(
    const std::wstring& uri, const std::wstring& method, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
{
    if (!filtered(uri, context))
        return {};
    Ref<ResourceRequestedArgs> args(new ResourceRequestedArgs(Ref<Request>(new Request(uri, method)), context));
    WebResourceRequested_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
    if (args->response() == nullptr) {
        // Nobody answered a filtered request: the runtime would go to the network, which an app://
        // address does not reach.
        return {};
    }
    return Ref<Response>::share(args->response());
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler)
{
    if (!usable("ICoreWebView2::AddScriptToExecuteOnDocumentCreated"))
        return kClosed;
    if (script == nullptr)
        return E_INVALIDARG;
    // The call number is the script id handed to the completion, and its counter is shared with
    // ExecuteScript calls.
    const int call = ++last_script_;
    send_to_browser({ { "op", "document-script" }, { "view", id_ }, { "script", narrow(script) } });
    note("document script of view " + std::to_string(id_) + ": " + narrow(script));
    auto kept = Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(handler);
    if (kept)
        later([kept, call] { kept->Invoke(S_OK, std::to_wstring(call).c_str()); });
    return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler)
{
    if (!usable("ICoreWebView2::ExecuteScript"))
        return kClosed;
    if (script == nullptr)
        return E_INVALIDARG;
    auto kept = Ref<ICoreWebView2ExecuteScriptCompletedHandler>::share(handler);
    // Before a load the handler still gets S_OK and the text null, as if the script had returned
    // nothing.
    if (!loaded_) {
        // It runs in whatever document is there before the page: its effect is gone with it.
        breach("ExecuteScript before the document loaded (lost): " + narrow(script));
        if (kept)
            later([kept] { kept->Invoke(S_OK, L"null"); });
        return S_OK;
    }
    note("script in view " + std::to_string(id_) + ": " + narrow(script));
    if (!have_browser()) {
        if (kept)
            later([kept] { kept->Invoke(E_NOTIMPL, nullptr); });
        return S_OK;
    }
    // Handlers wait in scripts_ under their call number until a script-done message names it.
    const int call = ++last_script_;
    if (kept)
        scripts_[call] = kept;
    send_to_browser({ { "op", "script" }, { "view", id_ }, { "call", call }, { "script", narrow(script) } });
    return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json_text)
{
    if (!usable("ICoreWebView2::PostWebMessageAsJson"))
        return kClosed;
    if (json_text == nullptr)
        return E_INVALIDARG;
    // Text that is not JSON is refused with E_INVALIDARG before the load check, so no breach is
    // logged for it.
    auto text = narrow(json_text);
    if (json::parse(text, nullptr, false).is_discarded())
        return E_INVALIDARG;
    if (!loaded_) {
        breach("PostWebMessageAsJson before the document loaded (lost): " + text.substr(0, 200));
        return S_OK;
    }
    send_to_browser({ { "op", "post" }, { "view", id_ }, { "json", text } });
    return S_OK;
}

// The text is wrapped as a JSON string literal and posted through PostWebMessageAsJson, so it
// meets the same thread, close and load checks. The null check comes first, so null gets
// E_INVALIDARG even off the owner thread.
HRESULT WebView::PostWebMessageAsString(LPCWSTR text)
{
    if (text == nullptr)
        return E_INVALIDARG;
    return PostWebMessageAsJson(wide(json(narrow(text)).dump()).c_str());
}

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
{
    if (!usable("ICoreWebView2::AddWebResourceRequestedFilter"))
        return kClosed;
    if (uri == nullptr)
        return E_INVALIDARG;
    // Duplicates are kept, and each Remove takes out one of them.
    filters_.emplace_back(uri, context);
    return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
{
    if (!usable("ICoreWebView2::RemoveWebResourceRequestedFilter"))
        return kClosed;
    auto found = std::ranges::find(filters_, std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(uri, context));
    if (found == filters_.end())
        return E_INVALIDARG;
    filters_.erase(found);
    return S_OK;
}

void WebView::on_browser(const json& message)
{
    if (closed_)
        return;
    const auto op = message.value("op", "");
    if (op == "request")
        answer_request(message);
    else if (op == "committed") {
        // The page's document is there from now on: messages and scripts reach it, before its load.
        loaded_ = true;
    } else if (op == "loaded") {
        source_ = wide(message.value("uri", ""));
        finish_navigation(message.value("ok", false),
            message.value("ok", false) ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN
                                       : COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED);
    } else if (op == "message")
        receive_message(message);
    else if (op == "script-done") {
        auto found = scripts_.find(message.value("call", 0));
        if (found == scripts_.end())
            return;
        auto handler = found->second;
        scripts_.erase(found);
        // A result with a json field succeeds with that text; without one the handler gets E_FAIL
        // and no result.
        const bool ok = message.contains("json");
        handler->Invoke(ok ? S_OK : E_FAIL, ok ? wide(message.value("json", "null")).c_str() : nullptr);
    } else if (op == "new-window") {
        Ref<NewWindowArgs> args(new NewWindowArgs(wide(message.value("uri", ""))));
        NewWindowRequested_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
        note(std::string("new window ") + message.value("uri", "") + (args->handled() ? ": handled" : ": opened"));
    } else if (op == "process-failed")
        fail_process(static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(message.value("kind", 0)));
    else
        breach("the browser driver sent an unknown message: " + op);
}

// Answers one browser request with a response message that carries its request number. Each path
// sends one answer: either refused with a reason, or with status, content type, headers and a
// base64 body.
void WebView::answer_request(const json& message)
{
    const auto uri = wide(message.value("uri", ""));
    json answer = { { "op", "response" }, { "request", message.value("request", 0) } };
    // A navigation request for an address other than the one under way was started by the page, so
    // it gets its own NavigationStarting and id.
    if (message.value("navigation", false) && uri != navigating_to_) {
        // The page navigates of its own accord: the program may refuse it first.
        const UINT64 id = ++navigation_;
        Ref<NavigationStartingArgs> starting(new NavigationStartingArgs(uri, id, true));
        NavigationStarting_.raise([&](auto* handler) { handler->Invoke(this, starting.get()); });
        if (starting->cancelled()) {
            note("navigation of view " + std::to_string(id_) + " to " + narrow(uri.c_str()) + ": cancelled");
            answer["refused"] = "cancelled";
            send_to_browser(answer);
            return;
        }
        loaded_ = false;
        navigating_to_ = uri;
    }
    if (uri.rfind(L"app:", 0) == 0 && !scheme_registered(uri)) {
        breach("request for " + narrow(uri.c_str()) + ": its scheme was not registered before the environment");
        answer["refused"] = "unregistered scheme";
        send_to_browser(answer);
        return;
    }
    const auto context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(
        message.value("context", static_cast<int>(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_OTHER)));
    auto response = ask_program(uri, wide(message.value("method", "GET")), context);
    if (!response) {
        answer["refused"] = "no filter or no answer";
        send_to_browser(answer);
        return;
    }
    answer["status"] = response->status();
    answer["contentType"] = narrow(header_line_value(response->headers(), L"Content-Type").c_str());
    json headers = json::object();
    // Each 'Name: value' line becomes one JSON field. A repeated name keeps its last value, and a
    // line without a colon is skipped.
    const auto all = response->headers();
    std::size_t start = 0;
    while (start < all.size()) {
        auto end = all.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = all.size();
        auto line = all.substr(start, end - start);
        auto colon = line.find(L':');
        if (colon != std::wstring::npos)
            headers[narrow(line.substr(0, colon).c_str())]
                = narrow(line.substr(line.find_first_not_of(L' ', colon + 1)).c_str());
        start = end + 2;
    }
    answer["headers"] = headers;
    answer["body"] = base64(response->body());
    send_to_browser(answer);
}

// Relays a page message with its source, JSON text and any file paths to the WebMessageReceived
// handlers. Missing fields become empty, null or no files.
void WebView::receive_message(const json& message)
{
    std::vector<std::wstring> files;
    for (const auto& file : message.value("files", json::array()))
        files.push_back(wide(file.get<std::string>()));
    Ref<MessageArgs> args(
        new MessageArgs(wide(message.value("source", "")), wide(message.value("json", "null")), std::move(files)));
    WebMessageReceived_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
}

// Handlers hear of the failure before the view reacts. A browser exit then closes this view and
// its handlers; a renderer exit only unloads the document, so scripts and messages are logged as
// lost until the next load.
void WebView::fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
{
    note("process failed: " + std::to_string(static_cast<int>(kind)) + " in view " + std::to_string(id_));
    Ref<ProcessFailedArgs> args(new ProcessFailedArgs(kind));
    ProcessFailed_.raise([&](auto* handler) { handler->Invoke(this, args.get()); });
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
        // Every web view of the environment is closed with its browser process.
        close();
    } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
        loaded_ = false;
    }
}

} // namespace standin
