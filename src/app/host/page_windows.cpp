/*
 * Turns a page's "create" arguments, or the launcher's fixed settings, into PageWindowOptions.
 * Each helper reads one key and falls back to a default when the arguments are not an object, or
 * the key is missing or of the wrong type. A bad size or flag therefore never fails a request;
 * only an empty label or an address that page_address refuses does.
 */
#include "app/host/page_windows.h"

#include "app/host/page_protocol.h"

namespace quill::host {

namespace {

int size_member(const Json& args, const char* key, int fallback)
{
    if (!args.is_object())
        return fallback;
    auto found = args.find(key);
    if (found == args.end() || !found->is_number())
        return fallback;
    auto value = found->get<double>();
    // The value is read as a double and kept only within 1 to 10000, then truncated: 800.7 gives
    // 800, while 0.5 or 20000 give the fallback.
    return value >= 1 && value <= 10000 ? static_cast<int>(value) : fallback;
}

bool flag_member(const Json& args, const char* key, bool fallback)
{
    if (!args.is_object())
        return fallback;
    auto found = args.find(key);
    // Non-boolean values such as 1 or "true" take the fallback.
    return found != args.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

} // namespace

std::string string_member(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

PageWindowOptions launcher_window_options()
{
    PageWindowOptions options;
    options.label = "main";
    options.address = page_address("/index.html");
    options.title = "Quillmere";
    options.width = 680;
    options.height = 460;
    options.resizable = false;
    options.centred = true;
    options.decorated = false;
    options.always_on_top = true;
    options.transparent = true;
    options.in_taskbar = false;
    return options;
}

Result<PageWindowOptions> requested_window_options(const Json& args)
{
    PageWindowOptions options;
    options.label = string_member(args, "label");
    // A missing url reads as empty text, which page_address turns into the origin's root. Only a
    // refused address leaves this empty.
    options.address = page_address(string_member(args, "url"));
    if (options.label.empty() || options.address.empty())
        return fail("a window needs a label and a page address");
    options.title = string_member(args, "title");
    // These defaults match the launcher's 680×460.
    options.width = size_member(args, "width", 680);
    options.height = size_member(args, "height", 460);
    options.resizable = flag_member(args, "resizable", true);
    options.centred = flag_member(args, "center", true);
    options.decorated = flag_member(args, "decorations", true);
    options.always_on_top = flag_member(args, "alwaysOnTop", false);
    // Transparency and taskbar presence are not read from the page; they keep the struct's
    // defaults.
    return options;
}

} // namespace quill::host
