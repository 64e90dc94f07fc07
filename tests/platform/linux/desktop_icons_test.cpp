/*
 * Tests the icon side of the Linux platform. encode_rgba_png output is checked with libpng's own
 * decoder, and theme_icon_named gives 48-pixel theme icons. The Platform's file_icon and
 * program_icon choose an icon from a path's content type, a desktop entry's Icon value, or a
 * Windows program's first embedded icon. The DesktopIcons fixture writes PNGs and entries into a
 * temporary folder. Results are mostly compared with theme_icon_named or pe::read_first_icon, so
 * the checks do not depend on the pixels of the installed theme.
 */
#include <algorithm>
#include <variant>

#include <gtest/gtest.h>
#include <png.h>

#include "core/pe/pe_fixtures.h"
#include "core/pe/pe_resources.h"
#include "platform/linux/icon_theme.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/png_encoder.h"
#include "support/temp_dir.h"

namespace quill::testing {
namespace {

using namespace linux_desktop;

// Decoded by libpng itself rather than by the loader the icons go through.
std::optional<RgbaImage> decode_png(const std::vector<std::uint8_t>& bytes)
{
    // libpng's simplified API needs a zero-filled png_image with its version set before
    // begin_read.
    png_image description {};
    description.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&description, bytes.data(), bytes.size()))
        return std::nullopt;
    // Setting the format after the header is read makes libpng convert any source to 8-bit RGBA,
    // so PNG_IMAGE_SIZE comes to width*height*4 bytes.
    description.format = PNG_FORMAT_RGBA;
    RgbaImage image { description.width, description.height, {} };
    image.pixels.resize(PNG_IMAGE_SIZE(description));
    // A row stride of 0 means tightly packed rows, and with an RGBA output the alpha is kept
    // rather than composited.
    if (!png_image_finish_read(&description, nullptr, image.pixels.data(), 0, nullptr))
        return std::nullopt;
    return image;
}

// Every pixel differs, and the alpha channel holds values other than 0 and 255.
RgbaImage gradient(std::uint32_t width, std::uint32_t height)
{
    RgbaImage image { width, height, {} };
    for (std::uint32_t i = 0; i < width * height; ++i) {
        // i*37 wraps modulo 256 in the cast. For a 5x3 image i runs from 0 to 14, giving red 0,
        // 37, 74 and so on, and alpha 64 to 78.
        auto v = static_cast<std::uint8_t>(i * 37);
        image.pixels.insert(
            image.pixels.end(), { v, static_cast<std::uint8_t>(255 - v), 7, static_cast<std::uint8_t>(64 + i) });
    }
    return image;
}

bool has_visible_pixels(const RgbaImage& image)
{
    // Starting at 3 and stepping by 4 visits only the alpha byte of each pixel.
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] != 0)
            return true;
    }
    return false;
}

struct DesktopIcons : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Platform> platform = make_linux_platform("/opt/quill/quillmere");

    std::filesystem::path png_file(const std::string& name, const RgbaImage& image)
    {
        auto bytes = encode_rgba_png(image);
        EXPECT_TRUE(bytes) << bytes.error();
        write_file(dir / name, std::string(bytes->begin(), bytes->end()));
        return dir / name;
    }

    std::filesystem::path desktop_entry(const std::string& name, const std::string& icon_line)
    {
        // icon_line is appended as given, so an empty string writes an entry with no Icon key.
        write_file(dir / name, "[Desktop Entry]\nType=Application\nName=Tool\nExec=/bin/true\n" + icon_line);
        return dir / name;
    }
};

TEST_F(DesktopIcons, PngEncodingIsLosslessEightBitRgbaWithoutInterlace)
{
    const RgbaImage image = gradient(5, 3);
    auto bytes = encode_rgba_png(image);
    ASSERT_TRUE(bytes) << bytes.error();
    // The 8-byte signature, the IHDR length and type, and the width and height fill the first 24
    // bytes, which puts these fields at bytes 24, 25 and 28.
    ASSERT_GT(bytes->size(), 29u);
    // IHDR: bit depth 8, colour type 6 (RGBA), interlace method 0.
    EXPECT_EQ((*bytes)[24], 8);
    EXPECT_EQ((*bytes)[25], 6);
    EXPECT_EQ((*bytes)[28], 0);
    // Decoding must give back the exact pixels, including the partial alpha values from gradient.
    EXPECT_EQ(decode_png(*bytes), image);

    // A zero-sized image is refused, and so is a 2x2 image with 12 bytes instead of 16.
    EXPECT_FALSE(encode_rgba_png(RgbaImage { 0, 0, {} }));
    EXPECT_FALSE(encode_rgba_png(RgbaImage { 2, 2, std::vector<std::uint8_t>(12) })) << "too few pixels";
}

TEST_F(DesktopIcons, ThemeIconsComeAtTheLargeSize)
{
    for (const char* name : { "utilities-terminal", "folder" }) {
        auto icon = theme_icon_named(name);
        ASSERT_TRUE(icon) << name << ": install adwaita-icon-theme";
        EXPECT_EQ(icon->width, 48u) << name;
        EXPECT_EQ(icon->height, 48u) << name;
        EXPECT_EQ(icon->pixels.size(), 48u * 48u * 4u) << name;
        EXPECT_TRUE(has_visible_pixels(*icon)) << name;
    }
    // The two icons must differ, so a lookup that returns one fixed image fails here.
    EXPECT_NE(theme_icon_named("folder"), theme_icon_named("utilities-terminal"));
    EXPECT_EQ(theme_icon_named("quill-no-such-icon"), std::nullopt);
}

TEST_F(DesktopIcons, FileIconsFollowTheContentType)
{
    std::filesystem::create_directory(dir / "Projects");
    write_file(dir / "notes.txt", "plain text\n");

    // A directory gets the folder icon, a text file gets the generic text icon, and a path that
    // does not exist gets none.
    EXPECT_EQ(platform->file_icon(dir / "Projects"), theme_icon_named("folder"));
    auto text_icon = platform->file_icon(dir / "notes.txt");
    ASSERT_TRUE(text_icon);
    EXPECT_EQ(text_icon, theme_icon_named("text-x-generic"));
    EXPECT_EQ(platform->file_icon(dir / "missing.txt"), std::nullopt);
}

TEST_F(DesktopIcons, ADesktopEntryShowsItsIconFileOrThemeIcon)
{
    const RgbaImage small = gradient(3, 2);
    const auto small_file = png_file("small.png", small);
    const auto large_file = png_file("large.png", gradient(100, 50));

    // An image smaller than the large size is kept unchanged. The 100x50 one is scaled to fit 48
    // wide and keeps its 2:1 shape as 48x24.
    EXPECT_EQ(platform->program_icon(desktop_entry("small.desktop", "Icon=" + small_file.string() + "\n")), small);
    auto large = platform->program_icon(desktop_entry("large.desktop", "Icon=" + large_file.string() + "\n"));
    ASSERT_TRUE(large);
    EXPECT_EQ(std::pair(large->width, large->height), std::pair(48u, 24u)) << "scaled down to the large size";
    EXPECT_EQ(platform->program_icon(desktop_entry("named.desktop", "Icon=utilities-terminal\n")),
        theme_icon_named("utilities-terminal"));
    // An entry with no Icon key falls back to the icon that file_icon gives for the entry file.
    const auto without_icon = desktop_entry("plain.desktop", "");
    auto fallback = platform->program_icon(without_icon);
    ASSERT_TRUE(fallback) << "an entry without Icon shows its file type's icon";
    EXPECT_EQ(fallback, platform->file_icon(without_icon));

    // An Icon name that no theme has gives no icon at all rather than that fallback, and so does a
    // missing entry.
    EXPECT_EQ(platform->program_icon(desktop_entry("unknown.desktop", "Icon=quill-no-such-icon\n")), std::nullopt);
    EXPECT_EQ(platform->program_icon(dir / "missing.desktop"), std::nullopt);
}

TEST_F(DesktopIcons, WindowsProgramsShowTheirFirstIconOtherProgramsTheThemesIcon)
{
    const auto bitmap_program = pe_fixture("icon_depth24.exe");
    auto stored = pe::read_first_icon(bitmap_program);
    ASSERT_TRUE(stored && std::holds_alternative<RgbaImage>(*stored));
    // A bitmap icon comes back as stored, while an embedded PNG is decoded and compared with
    // libpng's decoding of the same bytes.
    EXPECT_EQ(platform->program_icon(bitmap_program), std::get<RgbaImage>(*stored));

    const auto png_program = pe_fixture("icon_png.exe");
    stored = pe::read_first_icon(png_program);
    ASSERT_TRUE(stored && std::holds_alternative<pe::EmbeddedPng>(*stored));
    auto decoded = platform->program_icon(png_program);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded, decode_png(std::get<pe::EmbeddedPng>(*stored).bytes));

    // A Windows program without resources gets no icon, unlike a native program.
    EXPECT_EQ(platform->program_icon(pe_fixture("no_resources.exe")), std::nullopt);
    // A native program has none of its own (entries and names are tried first, see the
    // catalogue tests); "sh" has no entry and no icon of its name.
    EXPECT_EQ(platform->program_icon("/bin/sh"), theme_icon_named("application-x-executable"));
}

} // namespace
} // namespace quill::testing
