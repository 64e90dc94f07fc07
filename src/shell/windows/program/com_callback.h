#pragma once

#include <atomic>
#include <utility>

#include <windows.h>
#include <wrl/client.h>

namespace quill::windows_desktop {

// A COM handler object (the WebView2 SDK's "…Handler" interfaces, each with one Invoke) whose
// Invoke runs a C++ function. MinGW has no WRL Callback, so this is the small part of it we need.
// The interface's own IID is passed in: MinGW's headers attach no __uuidof to the SDK's interfaces.
template <typename Interface, typename Function, typename Signature> class ComCallback;

template <typename Interface, typename Function, typename... Arguments>
class ComCallback<Interface, Function, HRESULT (STDMETHODCALLTYPE Interface::*)(Arguments...)> final
    : public Interface {
public:
    ComCallback(const IID& iid, Function function)
        : iid_(iid)
        , function_(std::move(function))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        if (IsEqualIID(asked, IID_IUnknown) || IsEqualIID(asked, iid_)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(Arguments... arguments) override { return function_(arguments...); }

private:
    ~ComCallback() = default;
    const IID& iid_;
    Function function_;
    std::atomic<ULONG> references_ { 1 };
};

// A new handler; the returned pointer holds its first reference.
template <typename Interface, typename Function>
Microsoft::WRL::ComPtr<Interface> make_callback(const IID& iid, Function function)
{
    Microsoft::WRL::ComPtr<Interface> handler;
    handler.Attach(new ComCallback<Interface, Function, decltype(&Interface::Invoke)>(iid, std::move(function)));
    return handler;
}

} // namespace quill::windows_desktop
