#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace quill::linux_shell {

// GTK may only be used from the thread that runs its main loop. Other threads hand their work to it
// here; once the loop has ended, work is refused instead of waiting for ever.
class MainThread {
public:
    // Must be constructed on the thread that will run the GTK main loop.
    MainThread();
    MainThread(const MainThread&) = delete;
    MainThread& operator=(const MainThread&) = delete;

    [[nodiscard]] bool is_current() const { return std::this_thread::get_id() == owner_; }

    // Queues `work` for the main loop; false when the loop has ended.
    bool post(std::function<void()> work);

    // Runs `work` on the main thread and answers its result; nothing when the loop has ended first.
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

    // Refuses further work and drops what is queued; called when the main loop has ended.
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

    static int drain(void* self);

    const std::thread::id owner_;
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool drain_scheduled_ = false;
    bool closed_ = false;
};

} // namespace quill::linux_shell
