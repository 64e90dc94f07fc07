/*
 * Keeps the window's corners rounded with or without a compositor. RoundedCorners calls apply() on
 * the screen's composited-changed signal and reshape() on the window's size-allocate. apply()
 * records whether the screen is composited, reshapes and adds a class to the main page. reshape()
 * clears the shape while composited and otherwise cuts the window to rounded_outline() at its
 * allocated size.
 */
#include "shell/linux/window_corners.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/debug_log.h"

namespace quill::linux_shell {

namespace {

// The page's frame radius (its rounded-2xl), in the window's own pixels.
constexpr int kFrameRadius = 16;

// The window's rectangle without what lies outside a circle of `radius` in each corner: one row of
// pixels at a time through the corners, the middle in one piece.
cairo_region_t* rounded_outline(int width, int height, int radius)
{
    cairo_region_t* region = cairo_region_create();
    // The radius is capped at half of each side, so a 20 by 10 window gets radius 5 and the top
    // and bottom corner rows never cross.
    radius = std::min({ radius, width / 2, height / 2 });
    for (int row = 0; row < radius; ++row) {
        // Distance from the circle's centre to the middle of the pixel row: with radius 16, row 0
        // lies 15.5 away.
        double from_centre = radius - row - 0.5;
        // For radius 16, row 0 gives sqrt(256 - 240.25) ≈ 3.97, rounded to 4, so the inset is 12;
        // row 15 gives sqrt(255.75) ≈ 15.99, rounded to 16, so the inset is 0.
        int inset = radius - static_cast<int>(std::lround(std::sqrt(radius * radius - from_centre * from_centre)));
        cairo_rectangle_int_t top { inset, row, width - 2 * inset, 1 };
        // Bottom rows mirror the top ones, counting up from the last row.
        cairo_rectangle_int_t bottom { inset, height - 1 - row, width - 2 * inset, 1 };
        cairo_region_union_rectangle(region, &top);
        cairo_region_union_rectangle(region, &bottom);
    }
    // With a height of exactly twice the radius the middle band is empty.
    cairo_rectangle_int_t middle { 0, radius, width, height - 2 * radius };
    cairo_region_union_rectangle(region, &middle);
    return region;
}

void on_composited_changed(GdkScreen*, gpointer corners)
{
    static_cast<RoundedCorners*>(corners)->apply();
}

void on_size_allocate(GtkWidget*, GdkRectangle*, gpointer corners)
{
    static_cast<RoundedCorners*>(corners)->reshape();
}

} // namespace

RoundedCorners::RoundedCorners(PageShell& pages, GtkWindow* window)
    : pages_(pages)
    , window_(window)
    , screen_(gdk_screen_get_default())
{
    // Without a default screen, apply() treats the window as not composited.
    if (screen_ != nullptr)
        composited_handler_ = g_signal_connect(screen_, "composited-changed", G_CALLBACK(on_composited_changed), this);
    size_handler_ = g_signal_connect(window_, "size-allocate", G_CALLBACK(on_size_allocate), this);
}

RoundedCorners::~RoundedCorners()
{
    if (composited_handler_ != 0)
        g_signal_handler_disconnect(screen_, composited_handler_);
    // Both handlers are disconnected so no signal reaches a destroyed watch.
    g_signal_handler_disconnect(window_, size_handler_);
}

void RoundedCorners::apply()
{
    composited_ = screen_ != nullptr && gdk_screen_is_composited(screen_) != FALSE;
    log_debug(std::string("window: corners ")
        + (composited_ ? "clear (compositor running)" : "cut by a shape (no compositor)"));
    reshape();
    // Only the view labelled "main" gets the class; when it does not exist nothing is sent.
    if (WebKitWebView* view = pages_.view("main"); view != nullptr)
        webkit_web_view_evaluate_javascript(view, "document.documentElement.classList.add('clear-corners')", -1,
            nullptr, nullptr, nullptr, nullptr, nullptr);
}

void RoundedCorners::reshape()
{
    if (composited_) {
        // A null region removes a shape set while no compositor ran.
        gtk_widget_shape_combine_region(GTK_WIDGET(window_), nullptr);
        return;
    }
    cairo_region_t* outline = rounded_outline(gtk_widget_get_allocated_width(GTK_WIDGET(window_)),
        gtk_widget_get_allocated_height(GTK_WIDGET(window_)), kFrameRadius);
    gtk_widget_shape_combine_region(GTK_WIDGET(window_), outline);
    // The region made by rounded_outline belongs to this caller.
    cairo_region_destroy(outline);
}

} // namespace quill::linux_shell
