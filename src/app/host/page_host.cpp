/*
 * Keeps the list of open pages, each with an id, its window label and a sink that delivers
 * messages to it, and routes page calls to the command table. Several pages may share one label,
 * and a window counts as gone only when its last page closes. All access to the list holds mutex_,
 * but sinks are called on a copy taken under the lock and run outside it.
 */
#include "app/host/page_host.h"

#include <algorithm>

#include "app/host/page_protocol.h"

namespace quill::host {

PageHost::PageHost(const CommandTable& table, TaskRunner& runner, AppContext& context)
    : table_(table)
    , runner_(runner)
    , context_(context)
{
}

PageHost::PageId PageHost::open_page(std::string label, Sink sink)
{
    std::lock_guard lock(mutex_);
    // Ids come from a counter that only increases, so a later page does not get the id of one
    // already opened.
    auto id = next_id_++;
    pages_.push_back(OpenPage { id, std::move(label), std::move(sink) });
    return id;
}

void PageHost::close_page(PageId page)
{
    std::string label;
    {
        std::lock_guard lock(mutex_);
        auto found = std::ranges::find(pages_, page, &OpenPage::id);
        if (found == pages_.end())
            return;
        label = std::move(found->label);
        pages_.erase(found);
        // Another page still carries this label, so the window lives on and no one is told.
        if (std::ranges::find(pages_, label, &OpenPage::label) != pages_.end())
            return;
    }
    // Sent after the lock is released, because send_to_all takes the lock again and a sink may
    // close pages.
    send_to_all(window_destroyed_message(label));
}

void PageHost::drop_page(PageId page)
{
    std::lock_guard lock(mutex_);
    // Unlike close_page, this removes the page quietly: no window-destroyed message is sent even
    // if it was the label's last page.
    std::erase_if(pages_, [page](const OpenPage& open) { return open.id == page; });
}

bool PageHost::has_window(std::string_view label)
{
    std::lock_guard lock(mutex_);
    return std::ranges::find(pages_, label, &OpenPage::label) != pages_.end();
}

bool PageHost::is_open(PageId page)
{
    std::lock_guard lock(mutex_);
    return std::ranges::find(pages_, page, &OpenPage::id) != pages_.end();
}

std::optional<std::string> PageHost::label_of(PageId page)
{
    std::lock_guard lock(mutex_);
    auto found = std::ranges::find(pages_, page, &OpenPage::id);
    if (found == pages_.end())
        return std::nullopt;
    return found->label;
}

std::vector<std::string> PageHost::labels()
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& page : pages_)
        if (std::ranges::find(labels, page.label) == labels.end())
            labels.push_back(page.label);
    return labels;
}

std::vector<PageHost::OpenPage> PageHost::pages_to(std::string_view label)
{
    std::lock_guard lock(mutex_);
    std::vector<OpenPage> chosen;
    for (const auto& page : pages_)
        if (label.empty() || page.label == label)
            chosen.push_back(page);
    return chosen;
}

void PageHost::send_to_all(const Json& message)
{
    // Sinks run without the lock: one may close its own page while delivering.
    for (const auto& page : pages_to({}))
        page.sink(message);
}

bool PageHost::send_to(std::string_view label, const Json& message)
{
    // An empty label would select every page in pages_to, so it is refused here instead.
    if (label.empty())
        return false;
    auto chosen = pages_to(label);
    for (const auto& page : chosen)
        page.sink(message);
    return !chosen.empty();
}

void PageHost::invoke(std::string command, std::string arguments, std::function<void(CommandReply)> reply)
{
    // A name that fails is_plain_name gets the same unknown-command error as a name the table
    // lacks, without reaching the table.
    if (!is_plain_name(command)) {
        reply(fail(unknown_command_text(command)));
        return;
    }
    table_.dispatch(runner_, context_, std::move(command), std::move(arguments), std::move(reply));
}

std::filesystem::path PageHost::data_folder() const
{
    return context_.state.data_dir();
}

Status PageHost::emit(std::string_view event, const Json& payload)
{
    if (!is_plain_name(event))
        return fail("an event needs a plain name");
    send_to_all(event_message(event, payload));
    return {};
}

} // namespace quill::host
