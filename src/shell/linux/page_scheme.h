#pragma once

#include <webkit2/webkit2.h>

namespace quill::linux_shell {

// Serves the embedded page under `app://quillmere/` with the content policy; the scheme counts as
// secure, so the page is a secure context.
void register_page_scheme(WebKitWebContext* context);

} // namespace quill::linux_shell
