// quillmere-icon-files: writes the application icon as an icon theme folder for the installed
// program: OUT/hicolor/<N>x<N>/apps/quillmere.png for the sizes menus and docks ask for, and
// OUT/hicolor/scalable/apps/quillmere.svg. Run by the build, so the icon's strokes live in one place.

#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <cairo-svg.h>
#include <cairo.h>

#include "core/result.h"
#include "shell/linux/app_icon_paint.h"

namespace {

using quill::fail;
using quill::Status;

constexpr std::array kPixelSizes { 16, 22, 24, 32, 48, 64, 128, 256 };

Status make_folder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        return fail(folder.string() + ": " + error.message());
    return {};
}

Status write_png(const std::filesystem::path& file, int size)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    quill::linux_shell::paint_app_icon(cr, size);
    cairo_destroy(cr);
    cairo_status_t written = cairo_surface_write_to_png(surface, file.c_str());
    cairo_surface_destroy(surface);
    if (written != CAIRO_STATUS_SUCCESS)
        return fail(file.string() + ": " + cairo_status_to_string(written));
    return {};
}

Status write_svg(const std::filesystem::path& file)
{
    constexpr double size = 128;
    cairo_surface_t* surface = cairo_svg_surface_create(file.c_str(), size, size);
    cairo_t* cr = cairo_create(surface);
    quill::linux_shell::paint_app_icon(cr, size);
    cairo_destroy(cr);
    // Finishing writes the file; its failures show only in the surface's status.
    cairo_surface_finish(surface);
    cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return fail(file.string() + ": " + cairo_status_to_string(status));
    return {};
}

Status write_icon_theme(const std::filesystem::path& theme)
{
    for (int size : kPixelSizes) {
        auto folder = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        TRY(make_folder(folder));
        TRY(write_png(folder / "quillmere.png", size));
    }
    auto scalable = theme / "scalable" / "apps";
    TRY(make_folder(scalable));
    return write_svg(scalable / "quillmere.svg");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: quillmere-icon-files OUT_DIR\n";
        return 2;
    }
    auto written = write_icon_theme(std::filesystem::path(argv[1]) / "hicolor");
    if (!written) {
        std::cerr << "quillmere-icon-files: " << written.error() << "\n";
        return 1;
    }
    return 0;
}
