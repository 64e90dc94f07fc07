#pragma once

// The windows that host the page, as every desktop front end makes them: the launcher's own window
// and those a page asks for with the window operation "create".

#include <string>

#include "core/json.h"
#include "core/result.h"

namespace quill::host {

struct PageWindowOptions {
    std::string label;
    std::string address; // absolute, inside the page's origin
    std::string title;
    int width = 680; // logical pixels
    int height = 460;
    bool resizable = true;
    bool centred = true;
    bool decorated = true;
    bool always_on_top = false;
    bool transparent = false;
    bool in_taskbar = true;
};

// The launcher window `main`: borderless, transparent, above others, not in the taskbar.
PageWindowOptions launcher_window_options();

// The window a page's "create" asks for. Fails without a label or with an address outside the page.
Result<PageWindowOptions> requested_window_options(const Json& args);

// A text member of a page's message or arguments; empty when missing or not text.
std::string string_member(const Json& object, const char* key);

} // namespace quill::host
