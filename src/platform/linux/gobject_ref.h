#pragma once

#include <utility>

#include <glib-object.h>

namespace quill {

// Owns one reference to a GObject and drops it when it goes. `adopt` takes a reference the caller
// already owns (what a *_new function returns); `share` adds one of its own.
template <typename Object> class GObjectRef {
public:
    GObjectRef() = default;
    static GObjectRef adopt(Object* object) { return GObjectRef(object); }
    static GObjectRef share(Object* object)
    {
        if (object != nullptr)
            g_object_ref(object);
        return GObjectRef(object);
    }

    GObjectRef(const GObjectRef& other)
        : object_(other.object_)
    {
        if (object_ != nullptr)
            g_object_ref(object_);
    }
    GObjectRef(GObjectRef&& other) noexcept
        : object_(std::exchange(other.object_, nullptr))
    {
    }
    GObjectRef& operator=(GObjectRef other) noexcept
    {
        std::swap(object_, other.object_);
        return *this;
    }
    ~GObjectRef()
    {
        if (object_ != nullptr)
            g_object_unref(object_);
    }

    [[nodiscard]] Object* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    explicit GObjectRef(Object* object)
        : object_(object)
    {
    }
    Object* object_ = nullptr;
};

} // namespace quill
