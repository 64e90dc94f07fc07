#include "test_bridge/bridge_ui_loop.h"

namespace quill::bridge {

BridgeUiLoop::BridgeUiLoop()
{
    // The thread touches the queue only once woken, and nothing can wake it before the queue exists.
    thread_ = std::thread([this] { run(); });
    ui_.emplace([this] { return wake(); }, thread_.get_id());
}

bool BridgeUiLoop::wake()
{
    {
        std::lock_guard lock(mutex_);
        wake_requested_ = true;
    }
    woken_.notify_one();
    return true;
}

void BridgeUiLoop::run()
{
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            woken_.wait(lock, [this] { return wake_requested_ || stopping_; });
            if (stopping_)
                return;
            wake_requested_ = false;
        }
        ui_->run_pending();
    }
}

void BridgeUiLoop::stop()
{
    if (!thread_.joinable())
        return;
    ui_->close();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    woken_.notify_one();
    thread_.join();
}

} // namespace quill::bridge
