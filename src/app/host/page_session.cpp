#include "app/host/page_session.h"

#include <utility>
#include <variant>

#include "core/debug_log.h"

namespace quill::host {

namespace {

CommandReply value_reply(const Json& value)
{
    return page_json_text(value);
}

} // namespace

PageSession::PageSession(PageHost& host, UiThread& ui, PageEngine& engine)
    : host_(host)
    , ui_(ui)
    , engine_(engine)
{
}

void PageSession::close_page(PageHost::PageId page)
{
    auto label = host_.label_of(page);
    host_.close_page(page);
    if (label && !host_.has_window(*label))
        picking_.erase(*label);
}

bool PageSession::still_waits(const PageCaller& caller)
{
    return caller.page == PageCaller::kNoPage || host_.is_open(caller.page);
}

void PageSession::receive_from(
    std::string_view origin, const PageCaller& caller, const Json& message, PageAnswer answer)
{
    // Only the page's own origin speaks to the back end; anything else navigated here is refused.
    if (!is_page_origin(origin)) {
        answer(fail("calls are accepted from the application's own page only"));
        return;
    }
    receive(caller, message, std::move(answer));
}

void PageSession::receive(const PageCaller& caller, const Json& message, PageAnswer answer)
{
    auto call = parse_page_message(message);
    if (!call) {
        answer(fail(call.error()));
        return;
    }
    if (auto* invoke_call = std::get_if<InvokeCall>(&*call)) {
        invoke(caller, std::move(*invoke_call), std::move(answer));
        return;
    }
    if (auto* emit = std::get_if<EmitCall>(&*call)) {
        auto emitted = host_.emit(emit->event, emit->payload);
        answer(emitted ? value_reply(nullptr) : CommandReply(fail(emitted.error())));
        return;
    }
    window_op(caller, std::get<WindowCall>(*call), answer);
}

void PageSession::invoke(const PageCaller& caller, InvokeCall&& call, PageAnswer answer)
{
    // The launcher's first list of items is when it has something to show: the start-up benchmark
    // reads this line.
    bool first_items = caller.label == "main" && call.command == "get_apps" && !main_has_items_;
    host_.invoke(std::move(call.command), std::move(call.arguments),
        [this, &ui = ui_, caller, first_items, answer = std::move(answer)](CommandReply reply) mutable {
            // The answer belongs to the UI thread, and so does the page's promise it holds; the command
            // ran on a worker. After the loop ended nobody waits for it, and the session may be gone:
            // only the UI thread is touched here.
            (void)ui.post([this, caller, first_items, answer = std::move(answer), reply = std::move(reply)] {
                if (!still_waits(caller))
                    return;
                answer(reply);
                if (first_items && reply && !main_has_items_) {
                    main_has_items_ = true;
                    log_debug("page: main has its first items");
                }
            });
        });
}

void PageSession::window_op(const PageCaller& caller, const WindowCall& call, const PageAnswer& answer)
{
    switch (call.op) {
    case WindowOp::Label:
        answer(value_reply(caller.label));
        return;
    case WindowOp::Hide:
        engine_.hide(caller.label);
        answer(value_reply(nullptr));
        return;
    case WindowOp::StartDrag:
        answer(value_reply(nullptr));
        engine_.begin_drag(caller.label);
        return;
    case WindowOp::Find:
    case WindowOp::Focus: {
        auto label = string_member(call.args, "label");
        bool open = has_window(label);
        if (open && call.op == WindowOp::Focus) {
            engine_.present(label);
            send_to(label, focus_message());
        }
        answer(value_reply(open));
        return;
    }
    case WindowOp::Create: {
        auto options = requested_window_options(call.args);
        if (!options) {
            answer(fail(options.error()));
            return;
        }
        // A window that exists is only brought forward.
        if (!has_window(options->label) && !engine_.create_window(*options)) {
            answer(fail("window '" + options->label + "' could not be made"));
            return;
        }
        engine_.present(options->label);
        answer(value_reply(nullptr));
        return;
    }
    case WindowOp::PickFolder:
        pick_folder(caller, call.args, answer);
        return;
    }
    answer(fail("no such window operation"));
}

void PageSession::pick_folder(const PageCaller& caller, const Json& args, PageAnswer answer)
{
    // One picker per window. The user is busy with the open one (on some desktops it is modal): a
    // second request is answered as cancelled rather than taking it away from them.
    if (picking_.contains(caller.label)) {
        answer(value_reply(nullptr));
        return;
    }
    auto ticket = next_pick_++;
    picking_[caller.label] = ticket;
    engine_.pick_folder(caller.label,
        FolderRequest { string_member(args, "title"), string_member(args, "defaultPath") },
        [this, caller, ticket, answer = std::move(answer)](FolderChoice chosen) {
            if (auto open = picking_.find(caller.label); open != picking_.end() && open->second == ticket)
                picking_.erase(open);
            if (!still_waits(caller))
                return;
            answer(chosen ? value_reply(*chosen) : CommandReply(fail(chosen.error())));
        });
}

} // namespace quill::host
