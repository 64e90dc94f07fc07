/*
 * Draws the icon with cairo in coordinates scaled by size, so one set of fractions serves every
 * size. It paints a blue rounded square, then a white closed curved shape, then a round-capped
 * stroke in the same blue across that shape.
 */
#include "shell/linux/app_icon_paint.h"

#include <cmath>

namespace quill::linux_shell {

void paint_app_icon(cairo_t* cr, double size)
{
    double s = size;
    double r = s * 0.22;
    cairo_new_sub_path(cr);
    // Four quarter arcs run clockwise from the top right, each with a radius of 22% of the side.
    // At size 32 the radius is 7.04, and the first arc is centred at (24.96, 7.04).
    cairo_arc(cr, s - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, s - r, s - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, s - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.20, 0.36, 0.85);
    cairo_fill(cr);
    // The quill: a slanted leaf with its shaft.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, s * 0.26, s * 0.78);
    cairo_curve_to(cr, s * 0.30, s * 0.40, s * 0.52, s * 0.22, s * 0.78, s * 0.18);
    cairo_curve_to(cr, s * 0.74, s * 0.46, s * 0.56, s * 0.66, s * 0.32, s * 0.70);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, s * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0.20, 0.36, 0.85);
    cairo_move_to(cr, s * 0.30, s * 0.74);
    cairo_line_to(cr, s * 0.66, s * 0.30);
    cairo_stroke(cr);
}

} // namespace quill::linux_shell
