#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "app/host/page_engine.h"
#include "app/host/page_host.h"
#include "app/host/page_protocol.h"
#include "app/ui_thread.h"
#include "core/json.h"

namespace quill::host {

// The page that made a call: the window it stands for, and the page itself, whose answer is dropped
// once it has closed.
struct PageCaller {
    std::string label;
    PageHost::PageId page = kNoPage;
    // A caller that is no registered page (the test bridge's direct requests): always answered.
    static constexpr PageHost::PageId kNoPage = 0;
};

// What happens to a page's message, written once for every web engine: it is read, its command runs
// on the worker pool and the answer comes back on the UI thread, events reach every page, and the
// window operations are carried out through the engine's primitives. Same answers on every engine:
// a call from another origin is refused with an error; a second folder picker asked for while the
// window's first is open is answered as cancelled, and the open one keeps its call. UI thread only.
class PageSession {
public:
    PageSession(PageHost& host, UiThread& ui, PageEngine& engine);
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    // The registry of open pages by window label (one place: the page host).
    PageHost::PageId open_page(std::string label, PageHost::Sink sink)
    {
        return host_.open_page(std::move(label), std::move(sink));
    }
    // The window of the page went away: when it was its window's last page the others hear of it, and
    // an open folder picker of that window no longer counts.
    void close_page(PageHost::PageId page);
    // Forgets a page without telling the others, for an engine that is shutting down.
    void drop_page(PageHost::PageId page) { host_.drop_page(page); }
    [[nodiscard]] bool has_window(std::string_view label) { return host_.has_window(label); }
    void send_to_all(const Json& message) { host_.send_to_all(message); }
    bool send_to(std::string_view label, const Json& message) { return host_.send_to(label, message); }

    // One message of a page whose document comes from `origin`; refused with an error from anywhere
    // but the page's own origin.
    void receive_from(std::string_view origin, const PageCaller& caller, const Json& message, PageAnswer answer);
    // One message of a caller the transport has already vouched for. `message` is null when it could
    // not be read.
    void receive(const PageCaller& caller, const Json& message, PageAnswer answer);

private:
    void invoke(const PageCaller& caller, InvokeCall&& call, PageAnswer answer);
    void window_op(const PageCaller& caller, const WindowCall& call, const PageAnswer& answer);
    void pick_folder(const PageCaller& caller, const Json& args, PageAnswer answer);
    [[nodiscard]] bool still_waits(const PageCaller& caller);

    PageHost& host_;
    UiThread& ui_;
    PageEngine& engine_;
    // The windows with a folder picker open, each with the number of its request.
    std::map<std::string, std::uint64_t, std::less<>> picking_;
    std::uint64_t next_pick_ = 1;
    bool main_has_items_ = false;
};

} // namespace quill::host
