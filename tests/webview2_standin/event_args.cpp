#include "webview2_standin/event_args.h"

#include <nlohmann/json.hpp>

namespace standin {

std::string Response::body() const
{
    std::string bytes;
    if (!content_)
        return bytes;
    // From the start, as the browser reads a stream it is handed.
    LARGE_INTEGER start {};
    content_->Seek(start, STREAM_SEEK_SET, nullptr);
    char chunk[65536];
    ULONG got = 0;
    while (SUCCEEDED(content_->Read(chunk, sizeof chunk, &got)) && got > 0)
        bytes.append(chunk, got);
    return bytes;
}

HRESULT ResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response)
{
    // Only responses the environment made can be answered: the runtime reads its own objects.
    response_ = Ref<Response>::share(static_cast<Response*>(response));
    return S_OK;
}

HRESULT MessageArgs::TryGetWebMessageAsString(LPWSTR* text)
{
    auto parsed = nlohmann::json::parse(narrow(json_.c_str()), nullptr, false);
    if (!parsed.is_string()) {
        *text = nullptr;
        return E_INVALIDARG;
    }
    *text = task_text(wide(parsed.get<std::string>()));
    return S_OK;
}

} // namespace standin
