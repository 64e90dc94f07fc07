#include "app/ui_thread.h"

namespace quill {

UiThread::UiThread(Wake wake, std::thread::id owner)
    : wake_(std::move(wake))
    , owner_(owner)
{
}

bool UiThread::post(std::function<void()> work)
{
    std::function<void()> refused;
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        queue_.push_back(std::move(work));
        // One wake stands for everything queued until the loop runs it.
        if (woken_)
            return true;
        if (wake_()) {
            woken_ = true;
            return true;
        }
        // Taken back at once: a caller told "refused" may destroy what the work refers to.
        refused = std::move(queue_.back());
        queue_.pop_back();
    }
    return false;
}

void UiThread::run_pending()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
        woken_ = false;
    }
    for (auto& work : batch)
        work();
}

void UiThread::close()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }
    // Destroyed outside the lock: a caller waiting for its work is released as the work goes.
}

} // namespace quill
