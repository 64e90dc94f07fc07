#pragma once

#include "shell/linux/page_shell.h"

namespace quill::linux_shell {

// The launcher page draws a rounded frame. Under a compositing manager the window's corners outside
// it can be see-through, and the page then paints its background inside the frame only; without one
// transparent pixels come out black, so the page keeps its square background there. Follows the
// compositor coming and going while the program runs. GTK thread; `pages` outlives the watch.
class RoundedCorners {
public:
    explicit RoundedCorners(PageShell& pages);
    RoundedCorners(const RoundedCorners&) = delete;
    RoundedCorners& operator=(const RoundedCorners&) = delete;
    ~RoundedCorners();

    // Tells the main page whether its corners can be clear; after each load and each compositor change.
    void apply();

private:
    PageShell& pages_;
    GdkScreen* screen_ = nullptr;
    gulong composited_handler_ = 0;
};

} // namespace quill::linux_shell
