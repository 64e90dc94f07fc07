/*
 * Implements the WebView2 controller for one view. It makes a child window of the program's
 * window, tells the browser driver about the view's opening and size, and logs focus, typing and
 * parent moves through `note`. Each interface method first calls `usable`, which checks for the
 * owner thread and an open view, and answers `WebView::kClosed` when either check fails. The
 * controller holds a reference to its `WebView`, and both `Close` and the destructor close that
 * view.
 */
#include "webview2_standin/browser_link.h"
#include "webview2_standin/dispatcher.h"
#include "webview2_standin/views.h"

namespace standin {

namespace {

constexpr const wchar_t* kChildClass = L"QuillStandinWebView";

// The web view's own window, a child of the program's: the keyboard lands here when the web view
// has the focus, and what is typed goes to the page.
LRESULT CALLBACK child_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // This is the view id the constructor stores in GWLP_USERDATA; it reads 0 for messages handled
    // before `SetWindowLongPtrW` runs, such as those sent during `CreateWindowExW`.
    const int view = static_cast<int>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_SETFOCUS:
        note("focus: view " + std::to_string(view));
        return 0;
    case WM_KILLFOCUS:
        note("focus lost: view " + std::to_string(view));
        return 0;
    case WM_CHAR: {
        // WM_CHAR carries one UTF-16 code unit, so a character outside the basic plane arrives as
        // two messages, each forwarded separately.
        const wchar_t typed[2] = { static_cast<wchar_t>(wparam), L'\0' };
        note("typed in view " + std::to_string(view) + ": " + narrow(typed));
        send_to_browser({ { "op", "key" }, { "view", view }, { "text", narrow(typed) } });
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

std::string window_title(HWND window)
{
    wchar_t title[256] {};
    GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    return narrow(title);
}

} // namespace

Controller::Controller(HWND parent, Ref<WebView> view)
    : Object("Controller", { &IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2 })
    , parent_(parent)
    , view_(std::move(view))
{
    // A function-local static makes the class registration run once per process, however many
    // controllers are built.
    static const bool registered = [] {
        WNDCLASSEXW window_class {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = child_procedure;
        window_class.hInstance = own_module();
        window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        window_class.lpszClassName = kChildClass;
        return RegisterClassExW(&window_class) != 0;
    }();
    (void)registered;
    // The child starts out filling the parent's client area, and those are the bounds reported
    // until `put_Bounds`.
    GetClientRect(parent, &bounds_);
    child_ = CreateWindowExW(0, kChildClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
        bounds_.right - bounds_.left, bounds_.bottom - bounds_.top, parent, nullptr, own_module(), nullptr);
    // This lets `child_procedure` tell which view a key or focus change belongs to.
    SetWindowLongPtrW(child_, GWLP_USERDATA, view_->id());
    send_to_browser({ { "op", "open" }, { "view", view_->id() }, { "width", bounds_.right - bounds_.left },
        { "height", bounds_.bottom - bounds_.top } });
    note("open: view " + std::to_string(view_->id()) + " in window '" + window_title(parent) + "'");
}

Controller::~Controller()
{
    // The last reference to an open controller closes it, as the runtime does.
    if (!view_->closed())
        view_->close();
    // After `Close` the child is already gone and `child_` is null; `IsWindow` also covers a child
    // destroyed together with its parent.
    if (child_ != nullptr && IsWindow(child_))
        DestroyWindow(child_);
}

bool Controller::usable(const char* method)
{
    if (!on_owner_thread(method))
        return false;
    if (view_->closed()) {
        breach(std::string(method) + " called on a controller after Close");
        return false;
    }
    return true;
}

HRESULT Controller::get_CoreWebView2(ICoreWebView2** view)
{
    if (view == nullptr)
        return E_POINTER;
    if (!usable("ICoreWebView2Controller::get_CoreWebView2")) {
        // The runtime answers null once closed: a caller that does not look crashes.
        *view = nullptr;
        return WebView::kClosed;
    }
    *view = Ref<ICoreWebView2>::share(view_.get()).detach();
    return S_OK;
}

HRESULT Controller::get_IsVisible(BOOL* visible)
{
    if (!usable("ICoreWebView2Controller::get_IsVisible"))
        return WebView::kClosed;
    *visible = IsWindowVisible(child_);
    return S_OK;
}

HRESULT Controller::put_IsVisible(BOOL visible)
{
    if (!usable("ICoreWebView2Controller::put_IsVisible"))
        return WebView::kClosed;
    // SW_SHOWNA shows the child without activating it, so making the view visible does not take
    // activation from the program's window.
    ShowWindow(child_, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}

HRESULT Controller::get_Bounds(RECT* bounds)
{
    if (!usable("ICoreWebView2Controller::get_Bounds"))
        return WebView::kClosed;
    *bounds = bounds_;
    return S_OK;
}

HRESULT Controller::put_Bounds(RECT bounds)
{
    if (!usable("ICoreWebView2Controller::put_Bounds"))
        return WebView::kClosed;
    // Only a change of size is sent to the browser; for example, going from 0,0,800,600 to
    // 10,10,810,610 just moves the child window.
    if (bounds.right - bounds.left != bounds_.right - bounds_.left
        || bounds.bottom - bounds.top != bounds_.bottom - bounds_.top)
        send_to_browser({ { "op", "bounds" }, { "view", view_->id() }, { "width", bounds.right - bounds.left },
            { "height", bounds.bottom - bounds.top } });
    bounds_ = bounds;
    MoveWindow(child_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    return S_OK;
}

HRESULT Controller::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason)
{
    if (!usable("ICoreWebView2Controller::MoveFocus"))
        return WebView::kClosed;
    // Any reason other than these three is rejected before focus moves.
    if (reason != COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC && reason != COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT
        && reason != COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS)
        return E_INVALIDARG;
    // `SetFocus` sends WM_SETFOCUS to `child_`, which `child_procedure` logs.
    SetFocus(child_);
    return S_OK;
}

HRESULT Controller::NotifyParentWindowPositionChanged()
{
    if (!usable("ICoreWebView2Controller::NotifyParentWindowPositionChanged"))
        return WebView::kClosed;
    RECT frame {};
    GetWindowRect(parent_, &frame);
    note("parent moved: view " + std::to_string(view_->id()) + " at " + std::to_string(frame.left) + ","
        + std::to_string(frame.top));
    return S_OK;
}

HRESULT Controller::Close()
{
    if (!usable("ICoreWebView2Controller::Close"))
        return WebView::kClosed;
    // Once the view is closed, every later call on this controller fails in `usable`, including a
    // second `Close`.
    view_->close();
    if (child_ != nullptr)
        DestroyWindow(child_);
    child_ = nullptr;
    note("closed: view " + std::to_string(view_->id()));
    return S_OK;
}

HRESULT Controller::get_ParentWindow(HWND* parent)
{
    if (!usable("ICoreWebView2Controller::get_ParentWindow"))
        return WebView::kClosed;
    *parent = parent_;
    return S_OK;
}

HRESULT Controller::put_ParentWindow(HWND parent)
{
    if (!usable("ICoreWebView2Controller::put_ParentWindow"))
        return WebView::kClosed;
    // A new parent must be a live window; after re-parenting, the child moves with the new parent
    // and is destroyed along with it.
    if (!IsWindow(parent))
        return E_INVALIDARG;
    parent_ = parent;
    SetParent(child_, parent);
    return S_OK;
}

HRESULT Controller::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* colour)
{
    if (!usable("ICoreWebView2Controller2::get_DefaultBackgroundColor"))
        return WebView::kClosed;
    *colour = background_;
    return S_OK;
}

HRESULT Controller::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR colour)
{
    if (!usable("ICoreWebView2Controller2::put_DefaultBackgroundColor"))
        return WebView::kClosed;
    // Only fully transparent or opaque: the runtime refuses anything between.
    if (colour.A != 0 && colour.A != 255) {
        breach("DefaultBackgroundColor with alpha " + std::to_string(colour.A));
        return E_INVALIDARG;
    }
    background_ = colour;
    note("background of view " + std::to_string(view_->id()) + ": alpha " + std::to_string(colour.A));
    return S_OK;
}

} // namespace standin
