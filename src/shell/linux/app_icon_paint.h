#pragma once

#include <cairo.h>

namespace quill::linux_shell {

// Paints the application icon, a rounded square with a quill stroke, into the square (0,0)–(size,size)
// of `cr`. The tray draws it into pixels at start; the build draws the installed icon theme's files
// (PNG sizes and the SVG) with the same strokes, so every copy of the icon looks alike.
void paint_app_icon(cairo_t* cr, double size);

} // namespace quill::linux_shell
