#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/ui_thread.h"

namespace quill::bridge {

// The bridge's UI thread. The browser owns the windows, so this thread's loop has nothing to run but
// the UI thread's queue: it sleeps until woken and then runs what is queued.
class BridgeUiLoop {
public:
    BridgeUiLoop();
    ~BridgeUiLoop() { stop(); }
    BridgeUiLoop(const BridgeUiLoop&) = delete;
    BridgeUiLoop& operator=(const BridgeUiLoop&) = delete;

    UiThread& ui() { return *ui_; }
    // Refuses further work, drops what is queued and ends the thread once the work that runs is done.
    void stop();

private:
    void run();
    bool wake();

    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_requested_ = false;
    bool stopping_ = false;
    std::thread thread_;
    std::optional<UiThread> ui_;
};

} // namespace quill::bridge
