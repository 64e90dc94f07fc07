#pragma once

#include "app/host/page_engine.h"
#include "test_bridge/page_hub.h"

namespace quill::bridge {

// The bridge's engine for the page session. Its windows are the browser's, which the page opens and
// closes itself; the window operations asked of them are in the hub's call record. The folder picker
// answers what a test queued, and "cancelled" when nothing is queued.
class BridgeWindows final : public host::PageEngine {
public:
    explicit BridgeWindows(PageHub& hub)
        : hub_(hub)
    {
    }

    // A browser cannot be told to make a window: the page opens the window's page as a pop-up once
    // this answers, and that page's event stream registers it.
    bool create_window(const host::PageWindowOptions&) override { return true; }
    // The browser keeps its windows as they are; the call record says what was asked.
    void hide(std::string_view) override { }
    void present(std::string_view) override { }
    void begin_drag(std::string_view) override { }
    void pick_folder(std::string_view owner, const host::FolderRequest& request,
        std::function<void(host::FolderChoice)> answer) override;

private:
    PageHub& hub_;
};

} // namespace quill::bridge
