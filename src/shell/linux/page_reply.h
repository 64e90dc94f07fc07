#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "core/json.h"
#include "platform/linux/gobject_ref.h"

namespace quill::linux_shell {

// The promise a page's message waits on. Copies share it; it may travel to a worker and back, but
// is answered on the GTK thread, once.
class PageReply {
public:
    PageReply(WebKitScriptMessageReply* reply, JSCContext* js);
    PageReply(const PageReply& other);
    PageReply& operator=(const PageReply&) = delete;
    ~PageReply();

    // Resolves with JSON text as the page's reply.
    void text(const std::string& json_text) const;
    // Rejects with an error text.
    void error(const std::string& text) const;

private:
    WebKitScriptMessageReply* reply_;
    GObjectRef<JSCContext> js_;
};

} // namespace quill::linux_shell
