#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quill {

// A small fixed pool of worker threads. Commands run here so that no caller, the window thread
// least of all, ever waits for one.
class TaskRunner {
public:
    explicit TaskRunner(std::size_t workers);
    ~TaskRunner() { finish(); }
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Queues `task`; once finishing has begun it is dropped unrun, so nothing outlives the pool.
    void post(std::function<void()> task);

    // Runs every task queued so far to its end, then joins the workers. Quitting calls it before it
    // releases what the tasks use; later calls do nothing.
    void finish();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace quill
