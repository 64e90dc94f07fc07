#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "webview2_standin/com_object.h"
#include "webview2_standin/event_args.h"

namespace standin {

// Two toggles that the program may set and read back, plus two flags that always read as TRUE.
class Settings final : public Object<ICoreWebView2Settings> {
public:
    // Gives Object the name used for this object and the single interface id it is built with.
    Settings()
        : Object("Settings", { &IID_ICoreWebView2Settings })
    {
    }
    HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) override { return get(value, dev_tools_); }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override { return put(dev_tools_, value); }
    HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* value) override { return get(value, menus_); }
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override { return put(menus_, value); }
    // Script and web messages have getters only, so they read TRUE however the other toggles are
    // set.
    HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* value) override { return get(value, TRUE); }
    HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) override { return get(value, TRUE); }
    // For tests to check the program's choice: any nonzero BOOL counts as enabled, so a stored 2
    // gives true.
    [[nodiscard]] bool dev_tools() const { return dev_tools_ != FALSE; }

private:
    // A null out-pointer gives E_POINTER and writes nothing. Any other pointer receives the value
    // and S_OK.
    static HRESULT get(BOOL* out, BOOL value)
    {
        if (out == nullptr)
            return E_POINTER;
        *out = value;
        return S_OK;
    }
    // Stores the BOOL exactly as given with no range check, so put_AreDevToolsEnabled(2) reads
    // back as 2 from the getter.
    static HRESULT put(BOOL& field, BOOL value)
    {
        field = value;
        return S_OK;
    }
    // Both toggles start enabled, so a program that never calls put_ sees TRUE.
    BOOL dev_tools_ = TRUE;
    BOOL menus_ = TRUE;
};

class Controller;

// One web view: its document's life, the program's filters and handlers, and its page in the
// browser when there is one.
class WebView final : public Object<ICoreWebView2> {
public:
    explicit WebView(int id);
    ~WebView() override;

    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE ExecuteScript(
        LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;

// Each use expands to one add_/remove_ pair. The method name is stringized for usable; for
// example, NavigationStarting passes "add_NavigationStarting", so a breach names the exact call.
// Only after usable succeeds do the handler and token reach the member spelled Name_, which must
// therefore exist for every event listed below.
#define STANDIN_EVENT(Name, Handler)                                                                                   \
    HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventRegistrationToken* token) override                     \
    {                                                                                                                  \
        if (!usable("add_" #Name))                                                                                     \
            return kClosed;                                                                                            \
        return Name##_.add(handler, token);                                                                            \
    }                                                                                                                  \
    HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken token) override                                     \
    {                                                                                                                  \
        if (!usable("remove_" #Name))                                                                                  \
            return kClosed;                                                                                            \
        return Name##_.remove(token);                                                                                  \
    }
    // Six events, each backed by the matching Event member further down. Adding an event here
    // needs a member with the same name plus a trailing underscore.
    STANDIN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
    STANDIN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
    STANDIN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
    STANDIN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
    STANDIN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
    STANDIN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
#undef STANDIN_EVENT

    // After Close the runtime answers every call with this.
    static constexpr HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // On the owner thread and not closed; a breach otherwise.
    bool usable(const char* method);
    // After this, closed() returns true.
    void close();
    [[nodiscard]] int id() const
    {
        return id_;
    }
    [[nodiscard]] bool closed() const
    {
        return closed_;
    }

    // What the browser reports.
    void on_browser(const nlohmann::json& message);
    // A renderer or browser process ended: the program is told as the runtime tells it.
    void fail_process(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

private:
    // The uri is taken by value. by_program tells apart a navigation the program asked for from
    // one begun some other way.
    void start_navigation(std::wstring uri, bool by_program);
    void finish_navigation(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status);
    // The program's answer to a request for `uri`; null when no filter covers it.
    Ref<Response> ask_program(
        const std::wstring& uri, const std::wstring& method, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
    bool filtered(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) const;
    void answer_request(const nlohmann::json& message);
    void receive_message(const nlohmann::json& message);

    // Fixed at construction and returned unchanged by id().
    int id_;
    // Read through closed().
    bool closed_ = false;
    // The navigation's document is there (committed): what is posted or run before is lost.
    bool loaded_ = false;
    UINT64 navigation_ = 0;
    // Starts as about:blank before any navigation has taken place.
    std::wstring source_ = L"about:blank";
    std::wstring navigating_to_;
    Ref<Settings> settings_;
    // Filters are kept in order as uri and context pairs, and filtered compares requests against
    // them. A vector can hold the same pair twice.
    std::vector<std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters_;
    // ExecuteScript completion handlers held by an int key. Ref keeps each handler referenced
    // while it sits in the map. last_script_ starts at 0 beside it.
    std::map<int, Ref<ICoreWebView2ExecuteScriptCompletedHandler>> scripts_;
    int last_script_ = 0;
    // One handler list per event. The names end in an underscore so the macro's Name##_ finds
    // them.
    Event<ICoreWebView2NavigationStartingEventHandler> NavigationStarting_;
    Event<ICoreWebView2NavigationCompletedEventHandler> NavigationCompleted_;
    Event<ICoreWebView2WebResourceRequestedEventHandler> WebResourceRequested_;
    Event<ICoreWebView2WebMessageReceivedEventHandler> WebMessageReceived_;
    Event<ICoreWebView2NewWindowRequestedEventHandler> NewWindowRequested_;
    Event<ICoreWebView2ProcessFailedEventHandler> ProcessFailed_;
};

// The controller: the web view's child window inside the program's window, its bounds and focus.
class Controller final : public Object<ICoreWebView2Controller2> {
public:
    // Keeps the parent window and shares ownership of the view through Ref.
    Controller(HWND parent, Ref<WebView> view);
    ~Controller() override;

    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
    HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
    HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* colour) override;
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR colour) override;

    // Returns the stored child handle, which starts as null.
    [[nodiscard]] HWND child() const { return child_; }

private:
    // The controller's own precondition check, separate from the one on WebView.
    bool usable(const char* method);
    HWND parent_;
    HWND child_ = nullptr;
    Ref<WebView> view_;
    // Bounds start as the all-zero rectangle until put_Bounds is called.
    RECT bounds_ {};
    // COREWEBVIEW2_COLOR is alpha, red, green, blue, so the default background is opaque white.
    COREWEBVIEW2_COLOR background_ { 255, 255, 255, 255 };
};

// The environment the program made, with what its options declared.
class Environment final : public Object<ICoreWebView2Environment> {
public:
    // Takes the scheme names by value; scheme_registered answers uri checks against the registered
    // schemes.
    explicit Environment(std::vector<std::wstring> schemes);
    ~Environment() override;
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
        ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
};

// The schemes the environment's options registered: only those may be navigated to or requested.
bool scheme_registered(const std::wstring& uri);
const wchar_t* installed_version();

} // namespace standin
