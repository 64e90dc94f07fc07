#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/command_table.h"
#include "app/host/page_windows.h"
#include "core/json.h"
#include "core/result.h"

namespace quill::host {

// How one call of a page is answered: the reply's JSON text, or an error text. The page session calls
// it at most once, on the UI thread.
using PageAnswer = std::function<void(const CommandReply& reply)>;

// What a page asks of the folder picker.
struct FolderRequest {
    std::string title;
    std::string start; // the folder it opens in; empty for the system's choice
};

// The folder the user chose, null when they cancelled; the system's reason when no picker could open.
using FolderChoice = Result<Json>;

// What one web engine does for the page session: the primitives of its windows, named by their
// labels. Everything else a page asks for is decided once, in the session. Called on the UI thread.
class PageEngine {
public:
    virtual ~PageEngine() = default;

    // Makes the window with its page loading, registered with the session; it stays hidden. False
    // when no window could be made (the engine has said why in the log).
    virtual bool create_window(const PageWindowOptions& options) = 0;
    virtual void hide(std::string_view label) = 0;
    // Shows the window where it is, raises it and gives it the keyboard.
    virtual void present(std::string_view label) = 0;
    // Moves the window with the pointer, as if its title bar were held: the primary button is down
    // on the page's drag region.
    virtual void begin_drag(std::string_view label) = 0;
    // Opens a folder picker over the window. `answer` receives the choice at most once, on the UI
    // thread; a window that goes away may take its picker with it unanswered (the session forgets the
    // picker with the window).
    virtual void pick_folder(
        std::string_view owner, const FolderRequest& request, std::function<void(FolderChoice)> answer)
        = 0;
};

} // namespace quill::host
