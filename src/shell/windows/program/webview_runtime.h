#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/result.h"
#include "shell/windows/program/webview2.h"

namespace quill::windows_desktop {

// The WebView2 loader (WebView2Loader.dll beside the program), loaded at run time so that a missing
// loader or runtime is a message to the user rather than a program the system refuses to start.
class WebViewRuntime {
public:
    // The loader, after checking that a runtime is installed; fails with the reason otherwise.
    static Result<WebViewRuntime> load();
    WebViewRuntime(WebViewRuntime&& other) noexcept;
    WebViewRuntime& operator=(WebViewRuntime&&) = delete;
    WebViewRuntime(const WebViewRuntime&) = delete;
    ~WebViewRuntime();

    // The installed runtime's version text.
    [[nodiscard]] const std::string& version() const { return version_; }

    // Starts creating the environment whose web views serve app:// pages, with its user data in
    // `user_data`; `done` runs on this thread's message loop with the environment or the failure.
    Status create_environment(
        const std::filesystem::path& user_data, std::function<void(HRESULT, ICoreWebView2Environment*)> done) const;

private:
    using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(
        PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
    WebViewRuntime(HMODULE loader, CreateEnvironment create, std::string version)
        : loader_(loader)
        , create_(create)
        , version_(std::move(version))
    {
    }
    HMODULE loader_;
    CreateEnvironment create_;
    std::string version_;
};

// The folder for the web views' own data: the user's local application data, never beside the
// program (it is large, per user, and no part of what a user copies with the program).
Result<std::filesystem::path> web_view_user_data_folder();

} // namespace quill::windows_desktop
