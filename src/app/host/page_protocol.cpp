/*
 * Reads page messages into typed calls and builds the messages and script text sent back to pages.
 * parse_page_message chooses by "kind": invoke keeps its argument text unparsed, while emit and
 * window parse their text members, so a missing or unreadable member becomes null instead of an
 * error. Event names must pass is_plain_name and window operations must appear in kWindowOps.
 * Outgoing messages go through page_json_text, which always yields ASCII.
 */
#include "app/host/page_protocol.h"

#include <algorithm>

#include "app/host/page_windows.h"
#include "core/json/bounded_json.h"

namespace quill::host {

namespace {

// A member that is missing, is not text, or that parse_bounded_json rejects yields null; this
// function never fails.
Json parse_text_member(const Json& message, const char* key)
{
    auto found = message.find(key);
    if (found == message.end() || !found->is_string())
        return nullptr;
    auto parsed = parse_bounded_json(found->get<std::string>());
    return parsed ? std::move(*parsed) : Json(nullptr);
}

} // namespace

bool is_page_origin(std::string_view uri)
{
    return uri.starts_with(kPageOrigin) && uri.size() > kPageOrigin.size() && uri[kPageOrigin.size()] == '/';
}

std::string page_address(std::string_view relative)
{
    if (relative.find("://") != std::string_view::npos || relative.starts_with("//"))
        return {};
    // A colon before the first slash reads as a scheme. Without any '/', find gives npos, so every
    // colon counts: "a:b" is refused, but "/a:b" (colon at 2, slash at 0) is kept.
    if (relative.find(':') != std::string_view::npos && relative.find(':') < relative.find('/'))
        return {};
    std::string address(kPageOrigin);
    // "index.html" becomes the origin plus "/index.html", and "/index.html?x" keeps its query. An
    // empty input gives the origin's root.
    if (!relative.starts_with('/'))
        address += '/';
    address += relative;
    return address;
}

std::optional<WindowOp> window_op_named(std::string_view name)
{
    auto found = std::ranges::find(kWindowOps, name, &std::pair<WindowOp, std::string_view>::second);
    if (found == kWindowOps.end())
        return std::nullopt;
    return found->first;
}

bool is_plain_name(std::string_view name)
{
    // Only 1 to 64 characters of a–z, '_' and '-' pass, so "Foo" and "a.b" are refused.
    return !name.empty() && name.size() <= 64
        && std::ranges::all_of(name, [](char c) { return (c >= 'a' && c <= 'z') || c == '_' || c == '-'; });
}

Result<PageCall> parse_page_message(const Json& message)
{
    if (!message.is_object())
        return fail("a message is an object with a kind");
    // A missing or non-text kind reads as empty text, matches no branch and ends at "unknown
    // message kind".
    auto kind = string_member(message, "kind");
    if (kind == "invoke") {
        auto arguments = message.find("args");
        // The command name is not checked here. Arguments that are absent or not text become "{}",
        // and all argument text passes on unparsed.
        return InvokeCall { string_member(message, "command"),
            arguments != message.end() && arguments->is_string() ? arguments->get<std::string>() : "{}" };
    }
    if (kind == "emit") {
        auto event = string_member(message, "event");
        if (!is_plain_name(event))
            return fail("an event needs a plain name");
        // A missing or unreadable payload still relays the event, with a null payload.
        return EmitCall { std::move(event), parse_text_member(message, "payload") };
    }
    if (kind == "window") {
        auto op = window_op_named(string_member(message, "op"));
        if (!op)
            return fail("no such window operation");
        return WindowCall { *op, parse_text_member(message, "args") };
    }
    return fail("unknown message kind");
}

Json event_message(std::string_view event, const Json& payload)
{
    return Json { { "kind", "event" }, { "event", event }, { "payload", payload } };
}

Json drag_message(std::string_view type, const std::vector<std::string>& paths)
{
    return Json { { "kind", "drag" }, { "type", type }, { "paths", paths } };
}

Json focus_message()
{
    return Json { { "kind", "focus" } };
}

Json window_destroyed_message(std::string_view label)
{
    return Json { { "kind", "window-destroyed" }, { "label", label } };
}

std::string page_json_text(const Json& value)
{
    // The dump has no indentation and is ASCII-only, and invalid UTF-8 is replaced rather than
    // thrown on.
    return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string dispatch_script(const Json& message)
{
    // If the dispatcher is not defined yet, the expression evaluates to false instead of throwing.
    return "window.__quillHost&&window.__quillHost.dispatch(" + page_json_text(message) + ")";
}

} // namespace quill::host
