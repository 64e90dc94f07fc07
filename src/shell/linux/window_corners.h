#pragma once

#include "shell/linux/page_shell.h"

namespace quill::linux_shell {

// The launcher page draws a rounded frame and leaves the window's corners outside it see-through.
// Under a compositing manager the desktop shows there; without one transparent pixels come out
// black, so the window is cut to the frame's outline by a shape instead. The page never paints its
// background into the corners: WebKit lays each update over what it drew before, so pixels once
// drawn opaque there would stay opaque when a compositor starts again. Follows the compositor coming
// and going and the window's size while the program runs. GTK thread; `pages` and `window` outlive
// the watch.
class RoundedCorners {
public:
    RoundedCorners(PageShell& pages, GtkWindow* window);
    RoundedCorners(const RoundedCorners&) = delete;
    RoundedCorners& operator=(const RoundedCorners&) = delete;
    ~RoundedCorners();

    // Tells the main page that its corners are clear and shapes the window to suit the compositor;
    // after each load and each compositor change.
    void apply();
    // Cuts the window to the frame's outline at its present size when no compositor runs.
    void reshape();

private:
    PageShell& pages_;
    GtkWindow* window_ = nullptr;
    GdkScreen* screen_ = nullptr;
    gulong composited_handler_ = 0;
    gulong size_handler_ = 0;
    bool composited_ = true;
};

} // namespace quill::linux_shell
