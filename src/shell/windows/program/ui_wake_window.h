#pragma once

#include "app/ui_thread.h"

namespace quill::windows_desktop {

// How the Win32 message loop is woken for the UI thread's queue: a message to a message-only window
// rather than a thread message, so that the queue still runs while a modal loop (a menu, a message
// box, a dialog, a window being dragged) pumps messages. Made on the UI thread.
class UiWakeWindow {
public:
    explicit UiWakeWindow(UiThread& ui);
    ~UiWakeWindow();
    UiWakeWindow(const UiWakeWindow&) = delete;
    UiWakeWindow& operator=(const UiWakeWindow&) = delete;

    // Asks the loop to run the queue; false when the window could not be made or the message could
    // not be posted.
    bool wake();

private:
    void* window_ = nullptr; // HWND of the message-only window
};

} // namespace quill::windows_desktop
