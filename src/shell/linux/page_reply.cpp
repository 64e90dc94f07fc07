/*
 * Holds a reference to a WebKit script-message reply and to the JavaScript context used to build
 * its value, so that copies can outlive the message handler.
 */
#include "shell/linux/page_reply.h"

namespace quill::linux_shell {

PageReply::PageReply(WebKitScriptMessageReply* reply, JSCContext* js)
    : reply_(webkit_script_message_reply_ref(reply))
    , js_(GObjectRef<JSCContext>::share(js))
{
}

PageReply::PageReply(const PageReply& other)
    : reply_(webkit_script_message_reply_ref(other.reply_))
    , js_(other.js_)
{
}

PageReply::~PageReply()
{
    webkit_script_message_reply_unref(reply_);
}

void PageReply::text(const std::string& json_text) const
{
    // The JSON text goes back as a JavaScript string and is not parsed here. The adopted value's
    // reference is dropped at the end of the scope.
    auto value = GObjectRef<JSCValue>::adopt(jsc_value_new_string(js_.get(), json_text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
}

void PageReply::error(const std::string& text) const
{
    webkit_script_message_reply_return_error_message(reply_, text.c_str());
}

} // namespace quill::linux_shell
