#pragma once

namespace quill::windows_desktop {

// Holds one reference to a COM object and releases it at the end of the scope.
template <typename Interface> struct ComReleased {
    Interface* object = nullptr;

    ComReleased() = default;
    ComReleased(const ComReleased&) = delete;
    ComReleased& operator=(const ComReleased&) = delete;
    ~ComReleased()
    {
        if (object != nullptr)
            object->Release();
    }
};

} // namespace quill::windows_desktop
