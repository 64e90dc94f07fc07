#pragma once

#include <memory>

namespace quill::windows_desktop {

// Holds the named mutex that marks the one running launcher for the whole session; the mark is
// gone when the holder ends, however it ends.
class SingleInstance {
public:
    // The mark, or nothing when another process holds it already (or it cannot be made): this
    // process should then end quietly.
    static std::unique_ptr<SingleInstance> claim();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

private:
    explicit SingleInstance(void* mutex)
        : mutex_(mutex)
    {
    }
    void* mutex_;
};

} // namespace quill::windows_desktop
