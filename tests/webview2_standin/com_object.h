#pragma once

#include <atomic>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "webview2_standin/rule_log.h"
#include "webview2_standin/unimplemented.h"

namespace standin {

// A COM object of the stand-in: one interface chain (each SDK interface extends the one before),
// counted in the ledger while alive. MinGW attaches no __uuidof to the SDK's interfaces, so each
// object names the IIDs of its chain.
template <typename Interface> class Object : public Unimplemented<Interface> {
public:
    Object(const char* kind, std::initializer_list<const IID*> chain)
        : kind_(kind)
        , chain_(chain)
    {
        ledger_add(kind_);
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID asked, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        bool known = IsEqualIID(asked, IID_IUnknown);
        for (const IID* iid : chain_)
            known = known || IsEqualIID(asked, *iid);
        if (!known) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<Interface*>(this);
        this->AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Object() { ledger_remove(kind_); }

private:
    const char* kind_;
    std::vector<const IID*> chain_;
    std::atomic<ULONG> references_ { 1 };
};

// An owning pointer to a COM interface, without WRL's templates that want __uuidof.
template <typename Interface> class Ref {
public:
    Ref() = default;
    explicit Ref(Interface* adopted)
        : pointer_(adopted)
    {
    }
    static Ref share(Interface* borrowed)
    {
        if (borrowed != nullptr)
            borrowed->AddRef();
        return Ref(borrowed);
    }
    Ref(const Ref& other)
        : pointer_(other.pointer_)
    {
        if (pointer_ != nullptr)
            pointer_->AddRef();
    }
    Ref(Ref&& other) noexcept
        : pointer_(std::exchange(other.pointer_, nullptr))
    {
    }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~Ref()
    {
        if (pointer_ != nullptr)
            pointer_->Release();
    }
    Interface* get() const { return pointer_; }
    Interface* operator->() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // Hands the reference to a caller's out parameter.
    Interface* detach() { return std::exchange(pointer_, nullptr); }
    void reset() { *this = Ref(); }

private:
    Interface* pointer_ = nullptr;
};

// The handlers of one event, by registration token.
template <typename Handler> class Event {
public:
    HRESULT add(Handler* handler, EventRegistrationToken* token)
    {
        if (handler == nullptr || token == nullptr)
            return E_POINTER;
        token->value = ++last_;
        handlers_.push_back({ token->value, Ref<Handler>::share(handler) });
        return S_OK;
    }
    HRESULT remove(EventRegistrationToken token)
    {
        std::erase_if(handlers_, [&](const auto& entry) { return entry.first == token.value; });
        return S_OK;
    }
    // Each handler in turn, on a copy: a handler may remove itself.
    template <typename Call> void raise(Call call)
    {
        auto handlers = handlers_;
        for (auto& [token, handler] : handlers)
            call(handler.get());
    }
    void clear() { handlers_.clear(); }
    [[nodiscard]] bool empty() const { return handlers_.empty(); }

private:
    std::vector<std::pair<std::int64_t, Ref<Handler>>> handlers_;
    std::int64_t last_ = 0;
};

} // namespace standin
