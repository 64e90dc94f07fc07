#include "shell/linux/app_icon.h"

#include <cairo.h>
#include <gdk/gdk.h>

#include "shell/linux/app_icon_paint.h"
#include "shell/linux/private_runtime_folder.h"

namespace quill::linux_shell {

GdkPixbuf* draw_app_icon(int size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    paint_app_icon(cr, size);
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
