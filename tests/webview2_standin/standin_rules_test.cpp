// The stand-in runtime is only worth its empty rule log if it speaks up: each documented rule, broken
// on purpose here, must leave its line, and what it does for the program must hold as the runtime's.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "shell/windows/program/com_callback.h"
#include "webview2_standin/com_object.h"

namespace {

using quill::windows_desktop::make_callback;
using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(
    PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

class Options final : public standin::Object<ICoreWebView2EnvironmentOptions> {
public:
    explicit Options(std::wstring version)
        : Object("test options", { &IID_ICoreWebView2EnvironmentOptions })
        , version_(std::move(version))
    {
    }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override
    {
        *value = standin::task_text(version_);
        return S_OK;
    }

private:
    std::wstring version_;
};

// Runs the thread's message loop until `done` holds, or five seconds pass.
bool pump_until(const std::function<bool()>& done)
{
    const auto deadline = GetTickCount64() + 5000;
    while (!done() && GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    }
    return done();
}

class StandinRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        log_ = std::filesystem::temp_directory_path()
            / ("standin-rules-" + std::to_string(GetCurrentProcessId()) + ".log");
        // The log path carries the process id and is removed before use, so lines left by an
        // earlier run cannot fail the empty-log check.
        std::filesystem::remove(log_);
        SetEnvironmentVariableW(L"QUILL_WEBVIEW2_RULE_LOG", log_.c_str());
        loader_ = LoadLibraryW(QUILL_STANDIN_DLL);
        ASSERT_NE(loader_, nullptr);
        create_ = reinterpret_cast<CreateEnvironment>(
            reinterpret_cast<void*>(GetProcAddress(loader_, "CreateCoreWebView2EnvironmentWithOptions")));
        ASSERT_NE(create_, nullptr);
        // A visible top-level STATIC window is the host: the controller is made in it, and focus
        // is checked against it.
        parent_ = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
            nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The view is released first and the environment last, all before CoUninitialize ends COM
        // on this thread.
        view_.reset();
        controller_.reset();
        environment_.reset();
        DestroyWindow(parent_);
        // Unsetting the variable stops further appends before the file is removed.
        SetEnvironmentVariableW(L"QUILL_WEBVIEW2_RULE_LOG", nullptr);
        std::filesystem::remove(log_);
        CoUninitialize();
    }

    // An environment and a web view in `parent_`; the options declare `version`.
    void make_web_view(const std::wstring& version = QUILL_STANDIN_BROWSER_VERSION)
    {
        standin::Ref<Options> options(new Options(version));
        bool completed = false;
        auto handler = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
            IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
            [&](HRESULT result, ICoreWebView2Environment* environment) {
                EXPECT_EQ(result, S_OK);
                // The handler's environment pointer is borrowed, so share takes a reference of its
                // own.
                environment_ = standin::Ref<ICoreWebView2Environment>::share(environment);
                completed = true;
                return S_OK;
            });
        ASSERT_EQ(create_(nullptr, nullptr, options.get(), handler.Get()), S_OK);
        // Never inside the call that caused it.
        EXPECT_FALSE(completed);
        ASSERT_TRUE(pump_until([&] { return completed; }));

        auto made = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
            IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
            [&](HRESULT result, ICoreWebView2Controller* controller) {
                EXPECT_EQ(result, S_OK);
                controller_ = standin::Ref<ICoreWebView2Controller>::share(controller);
                return S_OK;
            });
        ASSERT_EQ(environment_->CreateCoreWebView2Controller(parent_, made.Get()), S_OK);
        // Like the environment, the controller must not be there yet when
        // CreateCoreWebView2Controller returns.
        EXPECT_FALSE(controller_);
        ASSERT_TRUE(pump_until([&] { return bool(controller_); }));
        ICoreWebView2* view = nullptr;
        ASSERT_EQ(controller_->get_CoreWebView2(&view), S_OK);
        // A COM getter hands out an added reference, so this Ref is built from it directly instead
        // of through share.
        view_ = standin::Ref<ICoreWebView2>(view);
    }

    std::string rules() const
    {
        std::ifstream file(log_);
        // Reads the whole rule log. A missing file reads as empty, which is what a clean run
        // leaves.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::filesystem::path log_;
    HMODULE loader_ = nullptr;
    CreateEnvironment create_ = nullptr;
    HWND parent_ = nullptr;
    standin::Ref<ICoreWebView2Environment> environment_;
    standin::Ref<ICoreWebView2Controller> controller_;
    standin::Ref<ICoreWebView2> view_;
};

TEST_F(StandinRules, KeptRulesLeaveTheLogEmptyAndFocusGoesToTheWebViewsWindow)
{
    make_web_view();
    ASSERT_EQ(controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), S_OK);
    // Focus goes to a child window of the host, so the focused window's parent is parent_.
    EXPECT_EQ(GetParent(GetFocus()), parent_);
    EXPECT_EQ(rules(), "");
}

TEST_F(StandinRules, EachBrokenRuleIsLogged)
{
    // An empty declared version is only logged, so the web view is still made and the later rules
    // can be tried on it.
    make_web_view(L"");
    EXPECT_NE(rules().find("TargetCompatibleBrowserVersion is ''"), std::string::npos);

    // Nothing has loaded yet. Both calls still succeed as the runtime's would, and only the log
    // tells.
    EXPECT_EQ(view_->PostWebMessageAsJson(L"{\"kind\":\"early\"}"), S_OK);
    EXPECT_NE(rules().find("PostWebMessageAsJson before the document loaded"), std::string::npos);
    EXPECT_EQ(view_->ExecuteScript(L"1+1", nullptr), S_OK);
    EXPECT_NE(rules().find("ExecuteScript before the document loaded"), std::string::npos);

    // Its options registered no scheme: app:// cannot load.
    EXPECT_EQ(view_->Navigate(L"app://quillmere/index.html"), S_OK);
    // Navigation runs through later, so the test pumps until the breach appears and only then
    // checks its full text.
    pump_until([&] { return rules().find("its scheme was not registered") != std::string::npos; });
    EXPECT_NE(
        rules().find("navigation to app://quillmere/index.html: its scheme was not registered"), std::string::npos);

    standin::Ref<ICoreWebView2Controller2> controller2;
    ASSERT_EQ(controller_->QueryInterface(IID_ICoreWebView2Controller2, reinterpret_cast<void**>(&controller2)), S_OK);
    // The first field is alpha; 128 is refused with E_INVALIDARG and logged.
    EXPECT_EQ(controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR { 128, 0, 0, 0 }), E_INVALIDARG);
    EXPECT_NE(rules().find("DefaultBackgroundColor with alpha 128"), std::string::npos);

    // Navigate from a second thread fails the owner-thread check, and the join makes sure the line
    // is written before it is read.
    std::thread([&] { view_->Navigate(L"about:blank"); }).join();
    EXPECT_NE(rules().find("ICoreWebView2::Navigate called off the thread"), std::string::npos);

    EXPECT_EQ(view_->Reload(), E_NOTIMPL);
    EXPECT_NE(rules().find("not implemented: ICoreWebView2::Reload"), std::string::npos);

    // After Close the controller refuses further calls with a failure code and logs them.
    ASSERT_EQ(controller_->Close(), S_OK);
    RECT bounds { 0, 0, 10, 10 };
    EXPECT_NE(controller_->put_Bounds(bounds), S_OK);
    EXPECT_NE(rules().find("put_Bounds called on a controller after Close"), std::string::npos);
}

TEST_F(StandinRules, AnEnvironmentOutsideASingleThreadedApartmentIsRefused)
{
    std::atomic<HRESULT> answer = S_OK;
    std::thread([&] {
        // A fresh thread in a multithreaded apartment, where creation must be refused before
        // anything is queued.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        auto handler = make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
            IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
            [](HRESULT, ICoreWebView2Environment*) { return S_OK; });
        standin::Ref<Options> options(new Options(QUILL_STANDIN_BROWSER_VERSION));
        answer = create_(nullptr, nullptr, options.get(), handler.Get());
        CoUninitialize();
    }).join();
    EXPECT_EQ(answer.load(), RPC_E_CHANGED_MODE);
    EXPECT_NE(rules().find("not a single-threaded apartment"), std::string::npos);
}

} // namespace
