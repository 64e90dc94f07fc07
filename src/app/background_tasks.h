#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace quill {

// The short-lived threads of the application (a toggle per trigger, the delayed re-enabling of hiding
// on focus loss). Each gets a stop token; stopping asks all of them to end and waits until they
// have, so none of them outlives what it works on.
class BackgroundTasks {
public:
    BackgroundTasks() = default;
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;
    ~BackgroundTasks() { stop(); }

    // Runs `task` on a thread of its own; refused (false) once stopping has begun.
    bool start(std::function<void(std::stop_token)> task);

    // Asks every task to stop and joins them all.
    void stop();

    // Sleeps for `delay` unless stop is requested first; true when the whole delay passed.
    static bool sleep_for(const std::stop_token& stop, std::chrono::milliseconds delay);

private:
    struct Running {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    std::mutex mutex_;
    std::list<Running> running_;
    bool stopping_ = false;
};

} // namespace quill
