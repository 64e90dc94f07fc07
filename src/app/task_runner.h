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
    ~TaskRunner(); // finishes the queued tasks, then joins
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    void post(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace quill
