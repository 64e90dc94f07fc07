#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace quill {

// Windows and web views belong to the thread that runs the desktop's event loop. Other threads (the
// worker pool, the tray's, the key watcher's) hand their work to that thread here. The queue is the
// same for every desktop; each only says how its loop is woken, and the loop then runs
// `run_pending`. Once the loop has ended, work is refused instead of waiting for ever.
class UiThread {
public:
    // Asks the loop to call `run_pending` soon; false when the loop cannot be reached. Called with
    // the queue's lock held, so it must only schedule, never run the queue itself.
    using Wake = std::function<bool()>;

    // The loop runs on `owner`, by default the constructing thread.
    explicit UiThread(Wake wake, std::thread::id owner = std::this_thread::get_id());
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;
    ~UiThread() { close(); }

    [[nodiscard]] bool is_current() const { return std::this_thread::get_id() == owner_; }

    // Queues `work` for the loop; false when the loop has ended or cannot be woken.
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

    // Runs the work queued so far; the loop calls it on the UI thread when woken. Work queued while it
    // runs wakes the loop again.
    void run_pending();

    // Refuses further work and drops what is queued; called when the loop has ended.
    void close();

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

    const Wake wake_;
    const std::thread::id owner_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool woken_ = false;
    bool closed_ = false;
};

} // namespace quill
