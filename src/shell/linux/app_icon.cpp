#include "shell/linux/app_icon.h"

#include <cmath>

#include <cairo.h>
#include <gdk/gdk.h>

#include "shell/linux/private_runtime_folder.h"

namespace quill::linux_shell {

GdkPixbuf* draw_app_icon(int size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    double s = size;
    double r = s * 0.22;
    cairo_new_sub_path(cr);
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
    cairo_destroy(cr);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(surface, 0, 0, size, size);
    cairo_surface_destroy(surface);
    return pixbuf;
}

std::optional<std::filesystem::path> write_icon_theme_folder(GdkPixbuf* icon)
{
    // One fixed folder, rewritten at each start: a run that is killed leaves nothing new behind.
    auto runtime = private_runtime_folder();
    if (!runtime)
        return std::nullopt;
    std::filesystem::path path = *runtime / "tray-icon";
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return std::nullopt;
    // Written beside and renamed, so a tray host reading the icon never sees half a file.
    auto written = path / "quillmere.png.new";
    if (!gdk_pixbuf_save(icon, written.c_str(), "png", nullptr, nullptr))
        return std::nullopt;
    std::filesystem::rename(written, path / "quillmere.png", error);
    if (error)
        return std::nullopt;
    return path;
}

} // namespace quill::linux_shell
