#pragma once

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

namespace quill::linux_shell {

// The page's own origin: its files, compressed into the program, served from memory.
inline constexpr std::string_view kPageOrigin = "app://quillmere";
inline constexpr std::string_view kContentPolicy
    = "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'";

// Serves the embedded page under `app://quillmere/` with the content policy; the scheme counts as
// secure, so the page is a secure context.
void register_page_scheme(WebKitWebContext* context);

// Whether `uri` lies inside the page's own origin.
bool is_page_origin(std::string_view uri);

// A page-relative address ("/", "index.html", "/index.html?x") made absolute; nothing for addresses
// that name a scheme or another host.
std::string page_address(std::string_view relative);

} // namespace quill::linux_shell
