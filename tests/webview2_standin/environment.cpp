/*
 * Implements the WebView2 environment and the process-wide state its views share: live views by
 * id, the registered custom schemes, and the browser link. An environment opens the link when none
 * is open and routes each incoming message to the view named in its "view" field. Controller
 * creation completes through `later`, never inside the call.
 */
#include <algorithm>
#include <cwctype>
#include <map>

#include "webview2_standin/browser_link.h"
#include "webview2_standin/dispatcher.h"
#include "webview2_standin/faults.h"
#include "webview2_standin/views.h"

namespace standin {

namespace {

std::vector<std::wstring> registered_schemes;
// These are raw pointers holding no reference, so `register_view` and `forget_view` must bracket
// each view's life.
std::map<int, WebView*> live_views;
int last_view = 0;

} // namespace

void register_view(WebView* view)
{
    live_views[view->id()] = view;
}
void forget_view(WebView* view)
{
    live_views.erase(view->id());
}
WebView* view_by_id(int id)
{
    auto found = live_views.find(id);
    return found == live_views.end() ? nullptr : found->second;
}
int next_view_id()
{
    return ++last_view;
}

void end_browser_process()
{
    // The views are copied into owned references before any fails, so the loop neither walks
    // `live_views` while it may change nor frees a view midway.
    std::vector<Ref<WebView>> views;
    for (auto& [id, view] : live_views)
        views.push_back(Ref<WebView>::share(view));
    for (auto& view : views)
        view->fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
}

bool scheme_registered(const std::wstring& uri)
{
    auto scheme = uri.substr(0, uri.find(L':'));
    std::ranges::transform(scheme, scheme.begin(), [](wchar_t c) { return std::towlower(c); });
    return std::ranges::find(registered_schemes, scheme) != registered_schemes.end();
}

const wchar_t* installed_version()
{
    return QUILL_STANDIN_BROWSER_VERSION;
}

Environment::Environment(std::vector<std::wstring> schemes)
    : Object("Environment", { &IID_ICoreWebView2Environment })
{
    // Each new environment replaces the scheme list for every view.
    registered_schemes = std::move(schemes);
    // One connection for the program's life: an environment made again after a failure keeps it.
    if (!have_browser() && connect_browser())
        listen_to_browser([](const nlohmann::json& message) {
            // A message without a view field looks up id 0, which `next_view_id` never hands out,
            // so it is dropped.
            if (auto* view = view_by_id(message.value("view", 0)))
                view->on_browser(message);
        });
}

Environment::~Environment() = default;

HRESULT Environment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler)
{
    if (!on_owner_thread("ICoreWebView2Environment::CreateCoreWebView2Controller"))
        return RPC_E_WRONG_THREAD;
    if (handler == nullptr)
        return E_POINTER;
    if (!IsWindow(parent))
        return E_INVALIDARG;
    auto kept = Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
    auto self = Ref<Environment>::share(this);
    // The handler and environment stay referenced until the queued work runs; if the parent window
    // was destroyed meanwhile, the call completes with E_ABORT.
    later([self, kept, parent] {
        if (!IsWindow(parent)) {
            kept->Invoke(E_ABORT, nullptr);
            return;
        }
        if (inject("controller-failure")) {
            note("controller: failed as asked");
            kept->Invoke(E_FAIL, nullptr);
            return;
        }
        Ref<WebView> view(new WebView(next_view_id()));
        Ref<Controller> controller(new Controller(parent, view));
        // The controller's own reference is released when this lambda ends, so a handler that
        // keeps the controller must AddRef it.
        kept->Invoke(S_OK, controller.get());
    });
    return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(
    IStream* content, int status, LPCWSTR reason, LPCWSTR headers, ICoreWebView2WebResourceResponse** response)
{
    if (!on_owner_thread("ICoreWebView2Environment::CreateWebResourceResponse"))
        return RPC_E_WRONG_THREAD;
    if (response == nullptr)
        return E_POINTER;
    *response = new Response(content, status, reason != nullptr ? reason : L"", headers != nullptr ? headers : L"");
    return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version)
{
    if (!on_owner_thread("ICoreWebView2Environment::get_BrowserVersionString"))
        return RPC_E_WRONG_THREAD;
    *version = task_text(installed_version());
    return S_OK;
}

} // namespace standin
