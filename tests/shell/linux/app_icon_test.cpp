// The application icon as the tray shows it: drawn without a display, and written where the tray host
// reads it by name.

#include <filesystem>
#include <utility>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include "shell/linux/app_icon.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace quill::linux_shell {
namespace {

namespace fs = std::filesystem;

// The alpha of one pixel (RGBA rows).
int alpha_at(GdkPixbuf* pixels, int x, int y)
{
    const guchar* row = gdk_pixbuf_get_pixels(pixels) + y * gdk_pixbuf_get_rowstride(pixels);
    return row[x * gdk_pixbuf_get_n_channels(pixels) + 3];
}

TEST(AppIcon, IsARoundedSquareWithClearCornersAtEverySize)
{
    for (int size : { 16, 22, 48, 256 }) {
        SCOPED_TRACE(size);
        GdkPixbuf* icon = draw_app_icon(size);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(gdk_pixbuf_get_width(icon), size);
        EXPECT_EQ(gdk_pixbuf_get_height(icon), size);
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(icon));
        const int last = size - 1;
        const std::pair<int, int> corners[] = { { 0, 0 }, { last, 0 }, { 0, last }, { last, last } };
        for (auto [x, y] : corners)
            EXPECT_EQ(alpha_at(icon, x, y), 0) << "corner " << x << "," << y;
        // The middle and the middles of the edges: the square reaches the icon's border there.
        const std::pair<int, int> inside[]
            = { { size / 2, size / 2 }, { size / 2, 0 }, { 0, size / 2 }, { last, size / 2 } };
        for (auto [x, y] : inside)
            EXPECT_EQ(alpha_at(icon, x, y), 255) << "inside " << x << "," << y;
        g_object_unref(icon);
    }
}

TEST(AppIcon, IsWrittenWholeUnderItsNameInThePrivateFolder)
{
    quill::testing::TempDir runtime;
    quill::testing::ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", runtime.path().string());
    GdkPixbuf* icon = draw_app_icon(64);
    auto folder = write_icon_theme_folder(icon);
    g_object_unref(icon);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, runtime / "quillmere" / "tray-icon");
    EXPECT_EQ(std::vector(fs::directory_iterator(*folder), fs::directory_iterator()).size(), 1u);

    GError* error = nullptr;
    GdkPixbuf* read = gdk_pixbuf_new_from_file((*folder / "quillmere.png").c_str(), &error);
    ASSERT_NE(read, nullptr) << error->message;
    EXPECT_EQ(gdk_pixbuf_get_width(read), 64);
    EXPECT_EQ(alpha_at(read, 32, 32), 255);
    g_object_unref(read);
}

} // namespace
} // namespace quill::linux_shell
