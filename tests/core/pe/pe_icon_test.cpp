#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "core/pe/pe_resources.h"
#include "pe_fixtures.h"

namespace quill::testing {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

RgbaImage image_of(std::uint32_t width, std::uint32_t height, const std::vector<Pixel>& rows)
{
    RgbaImage image { width, height, {} };
    for (const Pixel& pixel : rows)
        image.pixels.insert(image.pixels.end(), pixel.begin(), pixel.end());
    return image;
}

std::uint32_t big_endian_u32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t { bytes[at] } << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
}

// The stored PNG, whole: its signature, the size its header gives and, last, the IEND chunk.
void expect_png(const std::optional<pe::IconImage>& icon, std::uint32_t width, std::uint32_t height)
{
    ASSERT_TRUE(icon.has_value());
    const auto* png = std::get_if<pe::EmbeddedPng>(&*icon);
    ASSERT_NE(png, nullptr);
    const std::vector<std::uint8_t> signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    ASSERT_GT(png->bytes.size(), 33u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png->bytes.begin()));
    EXPECT_EQ(big_endian_u32(png->bytes, 16), width);
    EXPECT_EQ(big_endian_u32(png->bytes, 20), height);
    const std::vector<std::uint8_t> end_chunk { 0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82 };
    EXPECT_TRUE(std::equal(end_chunk.rbegin(), end_chunk.rend(), png->bytes.rbegin()));
}

// The picture of make_icons.py: rows top-down, the first and the last pixel masked out.
TEST(PeFirstIcon, DecodesEveryBitmapDepthTopDownWithTheMaskAsAlpha)
{
    const Pixel k { 0, 0, 0, 255 }, r { 255, 0, 0, 255 }, g { 0, 255, 0, 255 }, b { 0, 0, 255, 255 };
    const Pixel masked_b { 0, 0, 255, 0 }, masked_g { 0, 255, 0, 0 };
    const RgbaImage four_colours = image_of(5, 3,
        {
            masked_b, r, g, b, r, //
            r, r, k, k, g, //
            b, g, r, k, masked_g, //
        });
    const Pixel w { 255, 255, 255, 255 }, masked_w { 255, 255, 255, 0 }, masked_k { 0, 0, 0, 0 };
    const RgbaImage two_colours = image_of(5, 3,
        {
            masked_w, w, k, w, w, //
            w, w, k, k, k, //
            w, k, w, k, masked_k, //
        });

    const std::pair<const char*, const RgbaImage*> cases[] = {
        { "icon_depth24.exe", &four_colours },
        { "icon_depth8.exe", &four_colours }, // palette of four colours only
        { "icon_depth4.exe", &four_colours },
        { "icon_depth1.exe", &two_colours },
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        auto icon = pe::read_first_icon(pe_fixture(name));
        ASSERT_TRUE(icon.has_value());
        ASSERT_TRUE(std::holds_alternative<RgbaImage>(*icon));
        EXPECT_EQ(std::get<RgbaImage>(*icon), *expected);
    }
}

// The first group lists a 32 x 32 8-bit image, the 32 x 32 32-bit one and a 16 x 16 one; a
// second group holds a larger icon that must not be taken. The chosen image's AND mask marks
// every pixel transparent, which a 32-bit image ignores.
TEST(PeFirstIcon, TakesTheLargestDeepestImageOfTheFirstGroupWithAlphaAsStored)
{
    auto icon = pe::first_icon(image_bytes(pe_fixture("icon_groups.exe")));
    ASSERT_TRUE(icon.has_value());
    ASSERT_TRUE(std::holds_alternative<RgbaImage>(*icon));
    const auto& image = std::get<RgbaImage>(*icon);
    ASSERT_EQ(image.width, 32u);
    ASSERT_EQ(image.height, 32u);
    ASSERT_EQ(image.pixels.size(), 32u * 32 * 4);
    for (std::uint32_t y = 0; y < 32; ++y) {
        for (std::uint32_t x = 0; x < 32; ++x) {
            const std::uint8_t* pixel = &image.pixels[(y * 32 + x) * 4];
            const Pixel expected { static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 0x80,
                static_cast<std::uint8_t>(255 - x * 8) };
            ASSERT_EQ((Pixel { pixel[0], pixel[1], pixel[2], pixel[3] }), expected) << "at " << x << "," << y;
        }
    }
}

TEST(PeFirstIcon, HandsOnStoredPngImagesAsTheyAre)
{
    expect_png(pe::read_first_icon(pe_fixture("icon_png.exe")), 48, 48);
    // Wine's programs carry PNG images at the largest size, listed as 0 (256) in the group.
    expect_png(pe::read_first_icon(wine_image("notepad.exe")), 256, 256);
    expect_png(pe::read_first_icon(wine_image("regedit.exe")), 256, 256);
}

TEST(PeFirstIcon, ImagesWithoutIconGroupsGiveNothing)
{
    for (const auto& file : { pe_fixture("no_resources.exe"), pe_fixture("versions.exe"), wine_image("winver.exe"),
             wine_image("whoami.exe") }) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(pe::read_first_icon(file), std::nullopt);
    }
}

} // namespace
} // namespace quill::testing
