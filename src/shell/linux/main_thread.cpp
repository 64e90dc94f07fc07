/*
 * Work posted from any thread waits in a shared queue and runs on the GTK main loop in batches,
 * with at most one idle source pending at a time. Once close has run, posting fails, and the
 * dropped work finishes any call that is waiting on it.
 */
#include "shell/linux/main_thread.h"

#include <glib.h>

namespace quill::linux_shell {

MainThread::MainThread()
    : owner_(std::this_thread::get_id())
{
}

bool MainThread::post(std::function<void()> work)
{
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return false;
        queue_.push_back(std::move(work));
        // Only the first post after a drain adds an idle source. For example, three posts before
        // the loop wakes add one source and are run by one drain.
        if (drain_scheduled_)
            return true;
        drain_scheduled_ = true;
    }
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, &MainThread::drain, this, nullptr);
    return true;
}

int MainThread::drain(void* self)
{
    auto& thread = *static_cast<MainThread*>(self);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(thread.mutex_);
        // Swapping the queue out lets the work run without the lock held. Work that posts more
        // adds a new source, because the flag is already cleared.
        batch.swap(thread.queue_);
        thread.drain_scheduled_ = false;
    }
    for (auto& work : batch)
        work();
    return G_SOURCE_REMOVE;
}

void MainThread::close()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(queue_);
    }
    // Destroying the work outside the lock wakes the threads that wait for it.
}

} // namespace quill::linux_shell
