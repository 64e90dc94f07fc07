/*
 * Defines the COM objects handed to the program's event handlers: resource requests and responses,
 * navigation start and completion, new-window requests, web messages with attached files, and
 * process failures. Each is an `Object` over its own interface chain, holds the values it was
 * built with, and returns text through `task_text`. The few settable fields, such as Cancel,
 * Handled and Response, are also exposed through plain C++ accessors.
 */
#pragma once

// The event-argument objects the stand-in hands the program, each with what it reports.

#include <string>
#include <vector>

#include "webview2_standin/com_object.h"

namespace standin {

class Request final : public Object<ICoreWebView2WebResourceRequest> {
public:
    Request(std::wstring uri, std::wstring method)
        : Object("WebResourceRequest", { &IID_ICoreWebView2WebResourceRequest })
        , uri_(std::move(uri))
        , method_(std::move(method))
    {
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return text(uri, uri_); }
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override { return text(method, method_); }
    // Requests carry no body: Content answers S_OK with a null stream.
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override
    {
        if (content == nullptr)
            return E_POINTER;
        *content = nullptr;
        return S_OK;
    }

private:
    // Both getters share this, so each rejects a null out parameter before writing.
    static HRESULT text(LPWSTR* out, const std::wstring& value)
    {
        if (out == nullptr)
            return E_POINTER;
        *out = task_text(value);
        return S_OK;
    }
    std::wstring uri_;
    std::wstring method_;
};

class Response final : public Object<ICoreWebView2WebResourceResponse> {
public:
    Response(IStream* content, int status, std::wstring reason, std::wstring headers)
        : Object("WebResourceResponse", { &IID_ICoreWebView2WebResourceResponse })
        , content_(Ref<IStream>::share(content))
        , status_(status)
        , reason_(std::move(reason))
        , headers_(std::move(headers))
    {
    }
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override
    {
        *content = Ref<IStream>(content_).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override
    {
        // Assigning releases the previous stream through `Ref`'s assignment.
        content_ = Ref<IStream>::share(content);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override
    {
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override
    {
        status_ = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override
    {
        *reason = task_text(reason_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override
    {
        // A null reason is kept as empty text.
        reason_ = reason != nullptr ? reason : L"";
        return S_OK;
    }

    // These accessors let C++ code read the response without COM strings or out parameters.
    [[nodiscard]] int status() const { return status_; }
    [[nodiscard]] const std::wstring& reason() const { return reason_; }
    [[nodiscard]] const std::wstring& headers() const { return headers_; }
    // The whole body, read as the browser reads the stream.
    std::string body() const;

private:
    Ref<IStream> content_;
    int status_;
    std::wstring reason_;
    std::wstring headers_;
};

class ResourceRequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
public:
    ResourceRequestedArgs(Ref<Request> request, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context)
        : Object("WebResourceRequestedEventArgs", { &IID_ICoreWebView2WebResourceRequestedEventArgs })
        , request_(std::move(request))
        , context_(context)
    {
    }
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override
    {
        *request = Ref<ICoreWebView2WebResourceRequest>::share(request_.get()).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override
    {
        *response = Ref<ICoreWebView2WebResourceResponse>::share(response_.get()).detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
    HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override
    {
        *context = context_;
        return S_OK;
    }
    // This is a borrowed pointer without a reference, valid while these args live; it is null when
    // no handler answered.
    [[nodiscard]] Response* response() const { return response_.get(); }

private:
    Ref<Request> request_;
    Ref<Response> response_;
    // Fixed at construction; the args have no setter for it.
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
};

class NavigationStartingArgs final : public Object<ICoreWebView2NavigationStartingEventArgs> {
public:
    NavigationStartingArgs(std::wstring uri, UINT64 id, bool by_user)
        : Object("NavigationStartingEventArgs", { &IID_ICoreWebView2NavigationStartingEventArgs })
        , uri_(std::move(uri))
        , id_(id)
        , by_user_(by_user)
    {
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override
    {
        *uri = task_text(uri_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override
    {
        *value = by_user_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override
    {
        *value = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override
    {
        *value = cancel_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override
    {
        // A handler sets this to refuse the navigation; `cancelled` treats any non-zero BOOL as
        // true.
        cancel_ = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override
    {
        *id = id_;
        return S_OK;
    }
    [[nodiscard]] bool cancelled() const { return cancel_ != FALSE; }

private:
    std::wstring uri_;
    UINT64 id_;
    BOOL by_user_;
    BOOL cancel_ = FALSE;
};

class NavigationCompletedArgs final : public Object<ICoreWebView2NavigationCompletedEventArgs> {
public:
    NavigationCompletedArgs(bool success, COREWEBVIEW2_WEB_ERROR_STATUS status, UINT64 id)
        : Object("NavigationCompletedEventArgs", { &IID_ICoreWebView2NavigationCompletedEventArgs })
        , success_(success)
        , status_(status)
        , id_(id)
    {
    }
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override
    {
        *value = success_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override
    {
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override
    {
        *id = id_;
        return S_OK;
    }

private:
    // Stored as BOOL so the getter copies it straight into the out parameter.
    BOOL success_;
    COREWEBVIEW2_WEB_ERROR_STATUS status_;
    UINT64 id_;
};

class NewWindowArgs final : public Object<ICoreWebView2NewWindowRequestedEventArgs> {
public:
    explicit NewWindowArgs(std::wstring uri)
        : Object("NewWindowRequestedEventArgs", { &IID_ICoreWebView2NewWindowRequestedEventArgs })
        , uri_(std::move(uri))
    {
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override
    {
        *uri = task_text(uri_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override
    {
        handled_ = handled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override
    {
        *handled = handled_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override
    {
        *value = TRUE;
        return S_OK;
    }
    [[nodiscard]] bool handled() const { return handled_ != FALSE; }

private:
    std::wstring uri_;
    // This stays FALSE unless a handler calls `put_Handled`.
    BOOL handled_ = FALSE;
};

class File final : public Object<ICoreWebView2File> {
public:
    explicit File(std::wstring path)
        : Object("File", { &IID_ICoreWebView2File })
        , path_(std::move(path))
    {
    }
    HRESULT STDMETHODCALLTYPE get_Path(LPWSTR* path) override
    {
        *path = task_text(path_);
        return S_OK;
    }

private:
    std::wstring path_;
};

class ObjectCollection final : public Object<ICoreWebView2ObjectCollectionView> {
public:
    // Takes the moved-in references as they are, without adding to them.
    explicit ObjectCollection(std::vector<Ref<IUnknown>> items)
        : Object("ObjectCollectionView", { &IID_ICoreWebView2ObjectCollectionView })
        , items_(std::move(items))
    {
    }
    HRESULT STDMETHODCALLTYPE get_Count(UINT32* count) override
    {
        *count = static_cast<UINT32>(items_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 index, IUnknown** value) override
    {
        // Valid indexes run from 0 to Count minus 1; any other index gives E_INVALIDARG and leaves
        // the out value untouched.
        if (index >= items_.size())
            return E_INVALIDARG;
        *value = Ref<IUnknown>(items_[index]).detach();
        return S_OK;
    }

private:
    // Each entry owns one reference, released when the collection is destroyed.
    std::vector<Ref<IUnknown>> items_;
};

class MessageArgs final : public Object<ICoreWebView2WebMessageReceivedEventArgs2> {
public:
    MessageArgs(std::wstring source, std::wstring json, std::vector<std::wstring> files)
        : Object("WebMessageReceivedEventArgs",
            { &IID_ICoreWebView2WebMessageReceivedEventArgs, &IID_ICoreWebView2WebMessageReceivedEventArgs2 })
        , source_(std::move(source))
        , json_(std::move(json))
        , files_(std::move(files))
    {
    }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override
    {
        *source = task_text(source_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override
    {
        *json = task_text(json_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;
    HRESULT STDMETHODCALLTYPE get_AdditionalObjects(ICoreWebView2ObjectCollectionView** objects) override
    {
        std::vector<Ref<IUnknown>> items;
        // Every call builds new File objects and a new collection, so two calls give distinct
        // objects with equal paths.
        for (const auto& path : files_)
            items.emplace_back(static_cast<IUnknown*>(static_cast<ICoreWebView2File*>(new File(path))));
        *objects = new ObjectCollection(std::move(items));
        return S_OK;
    }

private:
    std::wstring source_;
    std::wstring json_;
    // Paths of the files attached to the message, turned into File objects on demand.
    std::vector<std::wstring> files_;
};

class ProcessFailedArgs final : public Object<ICoreWebView2ProcessFailedEventArgs> {
public:
    explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind)
        : Object("ProcessFailedEventArgs", { &IID_ICoreWebView2ProcessFailedEventArgs })
        , kind_(kind)
    {
    }
    HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override
    {
        *kind = kind_;
        return S_OK;
    }

private:
    COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

} // namespace standin
