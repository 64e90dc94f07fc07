#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/host/page_host.h"
#include "core/json.h"

namespace quill::bridge {

// One open page, known by the event stream it holds open. Its label is the window it stands for.
class PageStream {
public:
    explicit PageStream(std::string label)
        : label_(std::move(label))
    {
    }

    [[nodiscard]] const std::string& label() const { return label_; }
    // The page host's name for this page.
    host::PageHost::PageId page_id = 0;

    void push(std::string message);
    void close();
    // The next message, or nothing when `wait` passes first or the stream was closed.
    std::optional<std::string> next(std::chrono::milliseconds wait);
    [[nodiscard]] bool closed();

private:
    const std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> queue_;
    bool closed_ = false;
};

// Every open page's stream, and what the bridge did in place of the desktop's windows. In the real
// program the window shell owns both; here a page is a window while its event stream is open, and
// the page host knows it by that window's label.
class PageHub {
public:
    explicit PageHub(host::PageHost& host)
        : host_(host)
    {
    }

    std::shared_ptr<PageStream> open(std::string label);
    // Forgets the stream; when it was the last one of its label, the window counts as destroyed and
    // every page hears of it.
    void drop(const std::shared_ptr<PageStream>& stream);
    void close_all();

    void record(Json call);
    [[nodiscard]] Json recorded();

    // The folder picker answers with what a test queued, and "cancelled" when nothing is queued.
    void queue_folder_answer(Json answer);
    Json next_folder_answer();

private:
    host::PageHost& host_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<PageStream>> streams_;
    Json calls_ = Json::array();
    std::deque<Json> folder_answers_;
};

} // namespace quill::bridge
