#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace quill::windows_desktop {

// Windows and web views belong to the thread that made them. Other threads (the tray's, the key
// poller's, the worker pool) hand their work to that thread here. The work arrives through a
// message-only window rather than a thread message, so it still runs while a modal loop (a menu, a
// message box, a window being dragged) pumps messages. Once the loop has ended, work is refused.
class UiThread {
public:
    // Must be constructed on the thread that will run the message loop.
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    [[nodiscard]] bool is_current() const { return std::this_thread::get_id() == owner_; }

    // Queues `work` for the message loop; false when the loop has ended.
    bool post(std::function<void()> work);

    // Runs `work` on the UI thread and answers its result; nothing when the loop has ended first.
    template <typename Work> auto call(Work work) -> std::optional<std::invoke_result_t<Work>>
    {
        using Value = std::invoke_result_t<Work>;
        if (is_current())
            return work();
        auto slot = std::make_shared<Slot<Value>>();
        auto done = std::make_shared<Completion<Value>>(slot);
        if (!post([done, work = std::move(work)]() mutable { done->slot->value = work(); }))
            return std::nullopt;
        done.reset();
        std::unique_lock lock(slot->mutex);
        slot->finished_changed.wait(lock, [&] { return slot->finished; });
        return std::move(slot->value);
    }

    // Refuses further work and drops what is queued; called when the message loop has ended.
    void close();

    // Runs what is queued; called by the message window's procedure.
    void drain();

private:
    template <typename Value> struct Slot {
        std::mutex mutex;
        std::condition_variable finished_changed;
        std::optional<Value> value;
        bool finished = false;
    };
    // Finishes the slot when the queued work is destroyed, whether it ran or was dropped.
    template <typename Value> struct Completion {
        explicit Completion(std::shared_ptr<Slot<Value>> s)
            : slot(std::move(s))
        {
        }
        Completion(const Completion&) = delete;
        Completion& operator=(const Completion&) = delete;
        ~Completion()
        {
            {
                std::lock_guard lock(slot->mutex);
                slot->finished = true;
            }
            slot->finished_changed.notify_all();
        }
        std::shared_ptr<Slot<Value>> slot;
    };

    const std::thread::id owner_;
    void* window_ = nullptr; // HWND of the message-only window
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool closed_ = false;
};

} // namespace quill::windows_desktop
