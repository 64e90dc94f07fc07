// The loader's two entry points, as the program finds them with GetProcAddress.

#include <sstream>

#include "webview2_standin/dispatcher.h"
#include "webview2_standin/faults.h"
#include "webview2_standin/views.h"

namespace standin {

namespace {

// Splits a dotted version into its four numbers so that vectors compare part by part:
// 120.0.2210.91 gives {120, 0, 2210, 91}. An empty part, a non-digit or a count other than four
// gives an empty vector.
std::vector<int> version_parts(const std::wstring& text)
{
    std::vector<int> parts;
    std::wstringstream stream(text);
    std::wstring part;
    while (std::getline(stream, part, L'.')) {
        if (part.empty() || part.find_first_not_of(L"0123456789") != std::wstring::npos)
            return {};
        parts.push_back(std::stoi(part));
    }
    return parts.size() == 4 ? parts : std::vector<int> {};
}

// Copies a string that a getter handed out, frees it with CoTaskMemFree, and turns null into an
// empty string.
std::wstring take(LPWSTR text)
{
    std::wstring kept = text != nullptr ? text : L"";
    CoTaskMemFree(text);
    return kept;
}

// What the options ask of the environment, checked as the runtime checks it; the schemes they
// register, or the failure to answer with.
HRESULT read_options(ICoreWebView2EnvironmentOptions* options, std::vector<std::wstring>& schemes)
{
    // Without options nothing is checked or registered; the gap is logged and creation goes on.
    if (options == nullptr) {
        breach("no environment options: the SDK's own version is not declared");
        return S_OK;
    }
    LPWSTR target = nullptr;
    options->get_TargetCompatibleBrowserVersion(&target);
    const auto wanted = take(target);
    const auto asked = version_parts(wanted);
    if (asked.empty())
        breach("TargetCompatibleBrowserVersion is '" + narrow(wanted.c_str())
            + "', not a version: the documented default is the SDK's runtime version");
    else if (asked > version_parts(installed_version()))
        return HRESULT_FROM_WIN32(ERROR_PRODUCT_VERSION);

    ICoreWebView2EnvironmentOptions4* with_schemes = nullptr;
    // Options without the fourth interface register no custom scheme, and creation still succeeds.
    if (FAILED(options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4, reinterpret_cast<void**>(&with_schemes))))
        return S_OK;
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
    if (SUCCEEDED(with_schemes->GetCustomSchemeRegistrations(&count, &registrations)) && registrations != nullptr) {
        for (UINT32 index = 0; index < count; ++index) {
            LPWSTR name = nullptr;
            registrations[index]->get_SchemeName(&name);
            auto scheme = take(name);
            std::ranges::transform(scheme, scheme.begin(), [](wchar_t c) { return std::towlower(c); });
            schemes.push_back(scheme);
            registrations[index]->Release();
        }
        CoTaskMemFree(registrations);
    }
    with_schemes->Release();
    return S_OK;
}

} // namespace

} // namespace standin

using namespace standin;

// Answers with the installed version as a CoTaskMemAlloc string that the caller frees. The
// browser-folder argument is ignored.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* version)
{
    if (version == nullptr)
        return E_POINTER;
    *version = task_text(installed_version());
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateCoreWebView2EnvironmentWithOptions(PCWSTR, PCWSTR user_data, ICoreWebView2EnvironmentOptions* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)
{
    if (handler == nullptr)
        return E_POINTER;
    APTTYPE apartment {};
    APTTYPEQUALIFIER qualifier {};
    // Only a single-threaded apartment is accepted. Any other apartment, or a failing
    // CoGetApartmentType, is logged and refused with RPC_E_CHANGED_MODE before the options are
    // read.
    if (FAILED(CoGetApartmentType(&apartment, &qualifier))
        || (apartment != APTTYPE_STA && apartment != APTTYPE_MAINSTA)) {
        breach("CreateCoreWebView2EnvironmentWithOptions on a thread that is not a single-threaded apartment");
        return RPC_E_CHANGED_MODE;
    }
    if (user_data == nullptr || *user_data == L'\0')
        note("environment: no user data folder given");
    else
        note("environment: user data in " + narrow(user_data));
    std::vector<std::wstring> schemes;
    if (const HRESULT checked = read_options(options, schemes); FAILED(checked))
        return checked;
    // The creating thread becomes the owner that every later call is checked against, and the
    // dispatcher is started before the completion is queued with later.
    set_owner_thread();
    start_dispatcher();
    auto kept = Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
    // The completion is queued and never invoked inside this call, and the handler is held by a
    // reference until then. A pending environment-failure fault makes it complete with E_FAIL and
    // no environment.
    later([kept, schemes = std::move(schemes)]() mutable {
        if (inject("environment-failure")) {
            note("environment: failed as asked");
            kept->Invoke(E_FAIL, nullptr);
            return;
        }
        Ref<Environment> environment(new Environment(std::move(schemes)));
        kept->Invoke(S_OK, environment.get());
    });
    return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH) {
        ledger_report();
        note("unloaded: live objects counted");
    }
    return TRUE;
}
