/*
 * Runs posted tasks on a fixed set of worker threads that share one mutex-guarded deque. post
 * appends a task and wakes one worker, while finish raises the stop flag, wakes all the workers
 * and joins them.
 */
#include "app/task_runner.h"

namespace quill {

TaskRunner::TaskRunner(std::size_t workers)
{
    workers_.reserve(workers);
    for (std::size_t i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

void TaskRunner::finish()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        if (worker.joinable())
            worker.join();
}

void TaskRunner::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return; // the task is destroyed after the lock is released (declared before it)
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TaskRunner::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Empty here means stopping was set, so a worker leaves only once the queue is
            // drained.
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

} // namespace quill
