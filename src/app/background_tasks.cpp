#include "app/background_tasks.h"

namespace quill {

bool BackgroundTasks::start(std::function<void(std::stop_token)> task)
{
    // Threads that are done join here, after the lock is released (declared before it).
    std::list<Running> ended;
    std::lock_guard lock(mutex_);
    if (stopping_)
        return false;
    // Collect the threads that are done, so a long run keeps only the live ones.
    for (auto it = running_.begin(); it != running_.end();) {
        auto next = std::next(it);
        if (it->finished->load())
            ended.splice(ended.end(), running_, it);
        it = next;
    }
    auto finished = std::make_shared<std::atomic<bool>>(false);
    running_.push_back(Running { std::jthread([task = std::move(task), finished](std::stop_token stop) {
                                    task(std::move(stop));
                                    finished->store(true);
                                }),
        finished });
    return true;
}

void BackgroundTasks::stop()
{
    std::list<Running> all;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        all.swap(running_);
    }
    for (auto& running : all)
        running.thread.request_stop();
    // Each jthread joins as the list goes.
}

bool BackgroundTasks::sleep_for(const std::stop_token& stop, std::chrono::milliseconds delay)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, delay, [] { return false; });
    return !stop.stop_requested();
}

} // namespace quill
