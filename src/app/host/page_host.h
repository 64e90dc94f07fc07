#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_table.h"
#include "app/task_runner.h"
#include "core/json.h"
#include "core/result.h"

namespace quill::host {

// The host's side of every open page, whatever carries the messages: commands go to the worker pool,
// events reach every open page, and the open pages are known by their window labels. A transport
// registers each page with a sink that delivers one message to it; sinks are called on the thread
// that sends, so a transport whose pages live on one thread sends from that thread. Thread-safe.
class PageHost {
public:
    using Sink = std::function<void(const Json& message)>;
    using PageId = std::uint64_t;

    PageHost(const CommandTable& table, TaskRunner& runner, AppContext& context);
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // A page opened in the window `label`.
    PageId open_page(std::string label, Sink sink);
    // The page went away; when it was the last one of its window, every other page hears that the
    // window was destroyed.
    void close_page(PageId page);
    // Forgets a page without telling the others, for a transport that is shutting down.
    void drop_page(PageId page);

    [[nodiscard]] bool has_window(std::string_view label);
    [[nodiscard]] bool is_open(PageId page);
    // The window label of an open page.
    [[nodiscard]] std::optional<std::string> label_of(PageId page);
    [[nodiscard]] std::vector<std::string> labels();
    void send_to_all(const Json& message);
    // Whether a page of that window was open.
    bool send_to(std::string_view label, const Json& message);

    // A page's command call; `reply` receives the answer on a worker thread, or at once for a name
    // that is no command.
    void invoke(std::string command, std::string arguments, std::function<void(CommandReply)> reply);
    [[nodiscard]] bool knows_command(std::string_view name) const { return table_.contains(name); }
    // A page's event: relayed to every open page.
    Status emit(std::string_view event, const Json& payload);
    // The launcher's data folder, where an engine keeps the pages' own storage when it has no better
    // place.
    [[nodiscard]] std::filesystem::path data_folder() const;

private:
    struct OpenPage {
        PageId id;
        std::string label;
        Sink sink;
    };
    std::vector<OpenPage> pages_to(std::string_view label);

    const CommandTable& table_;
    TaskRunner& runner_;
    AppContext& context_;
    std::mutex mutex_;
    std::vector<OpenPage> pages_;
    PageId next_id_ = 1;
};

} // namespace quill::host
