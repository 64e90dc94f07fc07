/*
 * Carries page host messages to each page's event stream and keeps the bridge's test records. open
 * makes a stream and gives the host a callback that queues every message on it as one compact
 * line, which a reader takes with next until the stream closes. drop unlists a stream and closes
 * its host page, while close_all only marks the listed streams closed. One hub mutex guards the
 * list, the recorded calls and the folder answers, and each stream locks its own queue.
 */
#include "test_bridge/page_hub.h"

namespace quill::bridge {

namespace {

std::string as_line(const Json& message)
{
    // Compact output never holds a raw line break, so one message is one "data:" line.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

void PageStream::push(std::string message)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(message));
    }
    wake_.notify_one();
}

void PageStream::close()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    wake_.notify_all();
}

std::optional<std::string> PageStream::next(std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, wait, [this] { return closed_ || !queue_.empty(); });
    // Closing wins over a non-empty queue: once a stream is closed, lines still queued are no
    // longer handed out.
    if (closed_ || queue_.empty())
        return std::nullopt;
    auto message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

bool PageStream::closed()
{
    std::lock_guard lock(mutex_);
    return closed_;
}

std::shared_ptr<PageStream> PageHub::open(std::string label)
{
    auto stream = std::make_shared<PageStream>(label);
    // The host holds the stream only weakly: a stream that has gone takes no more messages.
    stream->page_id = host_.open_page(std::move(label), [weak = std::weak_ptr(stream)](const Json& message) {
        if (auto open = weak.lock())
            open->push(as_line(message));
    });
    std::lock_guard lock(mutex_);
    streams_.push_back(stream);
    return stream;
}

void PageHub::drop(const std::shared_ptr<PageStream>& stream)
{
    {
        std::lock_guard lock(mutex_);
        std::erase(streams_, stream);
    }
    // The host is called only after the hub's lock is released, so the hub mutex is never held
    // across the host call.
    host_.close_page(stream->page_id);
}

void PageHub::close_all()
{
    std::lock_guard lock(mutex_);
    for (const auto& stream : streams_)
        stream->close();
}

void PageHub::record(Json call)
{
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

Json PageHub::recorded()
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void PageHub::queue_folder_answer(Json answer)
{
    std::lock_guard lock(mutex_);
    folder_answers_.push_back(std::move(answer));
}

Json PageHub::next_folder_answer()
{
    std::lock_guard lock(mutex_);
    if (folder_answers_.empty())
        return nullptr;
    auto answer = std::move(folder_answers_.front());
    folder_answers_.pop_front();
    return answer;
}

} // namespace quill::bridge
