/*
 * Loads the WebView2 loader from the program's folder and checks that a runtime is installed, then
 * keeps the loader's environment-creating entry point until the object is destroyed. Hand-written
 * COM objects supply the environment's options and the app scheme's registration.
 * create_environment passes both to that entry point and wraps `done` as the completion handler,
 * so load must succeed before any environment can be made. web_view_user_data_folder makes the
 * per-user folder the environment stores its data in.
 */
#include "shell/windows/program/webview_runtime.h"

#include <atomic>
#include <vector>

#include <objbase.h>

#include "platform/windows/system_error_text.h"
#include "platform/windows/user_data_folder.h"
#include "platform/windows/wide_text.h"
#include "shell/windows/program/com_callback.h"

namespace quill::windows_desktop {

namespace {

// A copy the receiver frees with CoTaskMemFree, as the SDK's getters hand out text.
LPWSTR task_memory_copy(const std::wstring& text)
{
    // The count includes the terminating null, so "app" takes 4 wchar_t, which is 8 bytes.
    auto bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    // On allocation failure the null is returned, and every caller turns it into E_OUTOFMEMORY.
    if (copy != nullptr)
        std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
    return copy;
}

// The count starts at 1, so the code that calls new holds the first reference. The atomic count
// keeps AddRef and Release correct when they are called from other threads.
template <typename Interface> class ComObject : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The decremented value is kept in a local, because the member no longer exists after
        // delete.
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // Protected, so only Release destroys the object; being virtual, it runs the derived class's
    // destructor.
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_ { 1 };
};

// The page's scheme: app://quillmere/…, with an authority, treated as secure so that the page has
// what a secure origin has, and reachable from no other origin.
class PageSchemeRegistration final : public ComObject<ICoreWebView2CustomSchemeRegistration> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // Both IIDs give the same pointer, and the caller's new reference is counted before it is
        // returned.
        if (IsEqualIID(asked, IID_IUnknown) || IsEqualIID(asked, IID_ICoreWebView2CustomSchemeRegistration)) {
            *object = static_cast<ICoreWebView2CustomSchemeRegistration*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override { return answer(name, L"app"); }
    HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* secure) override
    {
        *secure = TRUE;
        return S_OK;
    }
    // The setters refuse because these values are fixed in the getters.
    HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return E_NOTIMPL; }
    // An empty list with nothing allocated, so the caller has nothing to free.
    HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override
    {
        *count = 0;
        *origins = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* has) override
    {
        *has = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return E_NOTIMPL; }

private:
    static HRESULT answer(LPWSTR* out, const wchar_t* text)
    {
        *out = task_memory_copy(text);
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }
};

// The environment's options: the defaults, plus the page's scheme. The SDK offers an implementation
// only through WRL, which MinGW lacks.
class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions>,
                                 public ICoreWebView2EnvironmentOptions4 {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(asked, IID_IUnknown) || IsEqualIID(asked, IID_ICoreWebView2EnvironmentOptions))
            *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
        else if (IsEqualIID(asked, IID_ICoreWebView2EnvironmentOptions4))
            *object = static_cast<ICoreWebView2EnvironmentOptions4*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The second base, ICoreWebView2EnvironmentOptions4, declares its own AddRef and Release.
    // These overrides implement both and send them to the single count in ComObject.
    ULONG STDMETHODCALLTYPE AddRef() override { return ComObject::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ComObject::Release(); }

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return empty(value); }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return empty(value); }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
    // The runtime the SDK was made for, as the SDK's own options answer: an older runtime would
    // lack what the program calls.
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override
    {
        *value = task_memory_copy(QUILL_WEBVIEW2_RUNTIME_VERSION);
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override
    {
        *allow = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
        UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override
    {
        // A one-element array from CoTaskMemAlloc, which the caller frees.
        auto* list = static_cast<ICoreWebView2CustomSchemeRegistration**>(
            CoTaskMemAlloc(sizeof(ICoreWebView2CustomSchemeRegistration*)));
        if (list == nullptr)
            return E_OUTOFMEMORY;
        // The reference that new starts with passes to the caller.
        list[0] = new PageSchemeRegistration(); // the caller releases it
        *count = 1;
        *registrations = list;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override
    {
        return E_NOTIMPL;
    }

private:
    // It hands out an allocated empty string, not null.
    static HRESULT empty(LPWSTR* value)
    {
        *value = task_memory_copy(L"");
        return *value != nullptr ? S_OK : E_OUTOFMEMORY;
    }
};

std::filesystem::path program_folder()
{
    // 32768 wide characters is room for the longest extended-length path.
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // parent_path drops the executable's name. If the call fails, length is 0 and the result is an
    // empty path.
    return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
}

} // namespace

Result<WebViewRuntime> WebViewRuntime::load()
{
    // From the program's own folder only: a loader found along the search path could be anyone's.
    const auto path = program_folder() / L"WebView2Loader.dll";
    // With an absolute path, this flag makes the DLL's own dependencies load from its folder as
    // well.
    HMODULE loader = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (loader == nullptr)
        return fail("WebView2Loader.dll could not be loaded: " + last_error_text());
    using GetVersion = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);
    // Through void*: the entry points' real types are not the FARPROC that GetProcAddress answers.
    auto get_version = reinterpret_cast<GetVersion>(
        reinterpret_cast<void*>(GetProcAddress(loader, "GetAvailableCoreWebView2BrowserVersionString")));
    auto create = reinterpret_cast<CreateEnvironment>(
        reinterpret_cast<void*>(GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")));
    // Both entry points are required, and the library is freed before failing so the handle is not
    // leaked.
    if (get_version == nullptr || create == nullptr) {
        FreeLibrary(loader);
        return fail("WebView2Loader.dll lacks its entry points");
    }
    LPWSTR version = nullptr;
    // A null folder asks about the installed runtime, the same one create_environment later starts
    // with its own null first argument.
    const HRESULT found = get_version(nullptr, &version);
    // A failed call and a null answer both count as no runtime installed.
    if (FAILED(found) || version == nullptr) {
        if (version != nullptr)
            CoTaskMemFree(version);
        FreeLibrary(loader);
        return fail("no WebView2 runtime is installed");
    }
    std::string text = narrow(version);
    CoTaskMemFree(version);
    // The loader handle now belongs to the object, and its destructor frees it.
    return WebViewRuntime(loader, create, std::move(text));
}

// The source's loader is set to null, so only one of the two destructors calls FreeLibrary.
WebViewRuntime::WebViewRuntime(WebViewRuntime&& other) noexcept
    : loader_(std::exchange(other.loader_, nullptr))
    , create_(other.create_)
    , version_(std::move(other.version_))
{
}

WebViewRuntime::~WebViewRuntime()
{
    if (loader_ != nullptr)
        FreeLibrary(loader_);
}

Status WebViewRuntime::create_environment(
    const std::filesystem::path& user_data, std::function<void(HRESULT, ICoreWebView2Environment*)> done) const
{
    // Attach adopts the reference that new started with instead of adding another. The options are
    // released when this function returns.
    Microsoft::WRL::ComPtr<EnvironmentOptions> options;
    options.Attach(new EnvironmentOptions());
    // The handler returns S_OK whatever `done` does with the result.
    auto handler = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [done = std::move(done)](HRESULT result, ICoreWebView2Environment* environment) {
            done(result, environment);
            return S_OK;
        });
    const HRESULT started = create_(
        nullptr, user_data.c_str(), static_cast<ICoreWebView2EnvironmentOptions*>(options.Get()), handler.Get());
    // Only a failure to start the creation is reported here; failures during creation reach `done`
    // through its HRESULT.
    if (FAILED(started))
        return fail(
            "the WebView2 environment could not be created: " + system_error_text(static_cast<std::uint32_t>(started)));
    return {};
}

Result<std::filesystem::path> web_view_user_data_folder()
{
    auto per_user = per_user_folder();
    if (!per_user)
        return fail("the local application data folder is unknown");
    std::filesystem::path folder = *per_user / L"WebView2";
    std::error_code error;
    // When the folder already exists, create_directories sets no error, so reruns succeed.
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail("cannot create " + narrow(folder.wstring()) + ": " + error.message());
    return folder;
}

} // namespace quill::windows_desktop
