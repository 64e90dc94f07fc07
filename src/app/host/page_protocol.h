#pragma once

// The page ↔ host protocol, written once for every transport (the GTK web view, WebView2, the test
// bridge): the names a page may use, the messages it sends and receives, and the page's origin.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace quill::host {

// The page's own origin: its files are served there, and only pages from there may call the host.
inline constexpr std::string_view kPageOrigin = "app://quillmere";
inline constexpr std::string_view kContentPolicy
    = "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'";

// Whether `uri` lies inside the page's own origin.
bool is_page_origin(std::string_view uri);

// A page-relative address ("/", "index.html", "/index.html?x") made absolute inside the page's
// origin; nothing for addresses that name a scheme or another host.
std::string page_address(std::string_view relative);

// What a page may ask of its window besides commands. `ui/src/backend.ts` spells the same names;
// a test holds the two lists equal.
enum class WindowOp { Label, Hide, StartDrag, Find, Focus, Create, PickFolder };

inline constexpr std::array<std::pair<WindowOp, std::string_view>, 7> kWindowOps { {
    { WindowOp::Label, "label" },
    { WindowOp::Hide, "hide" },
    { WindowOp::StartDrag, "start-drag" },
    { WindowOp::Find, "find" },
    { WindowOp::Focus, "focus" },
    { WindowOp::Create, "create" },
    { WindowOp::PickFolder, "pick-folder" },
} };

std::optional<WindowOp> window_op_named(std::string_view name);

// Command and event names are what the page's code spells; nothing else is relayed.
bool is_plain_name(std::string_view name);

// The calls a page makes.
struct InvokeCall {
    std::string command;
    std::string arguments; // the argument object's JSON text
};
struct EmitCall {
    std::string event;
    Json payload;
};
struct WindowCall {
    WindowOp op;
    Json args;
};
using PageCall = std::variant<InvokeCall, EmitCall, WindowCall>;

// Reads one message of the native transports:
//   {"kind": "invoke", "command": NAME, "args": JSON-TEXT}
//   {"kind": "emit", "event": NAME, "payload": JSON-TEXT}
//   {"kind": "window", "op": NAME, "args": JSON-TEXT}
// Payload and window arguments that are not JSON read as null. Names are checked here.
Result<PageCall> parse_page_message(const Json& message);

// What the host sends to pages.
Json event_message(std::string_view event, const Json& payload);
Json drag_message(std::string_view type, const std::vector<std::string>& paths);
Json focus_message();
Json window_destroyed_message(std::string_view label);

// JSON text in ASCII only: a valid script expression and a valid reply, whatever the value holds.
std::string page_json_text(const Json& value);

// The script that hands one message to the page's dispatcher (for transports that evaluate script).
std::string dispatch_script(const Json& message);

} // namespace quill::host
