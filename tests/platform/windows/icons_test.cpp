// clang-format off
#include <windows.h> // first: the headers below use its types
#include <wincodec.h>
#include <wrl/client.h>
// clang-format on

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/windows/com_apartment.h"
#include "platform/windows/windows_platform.h"
#include "wine_test_support.h"

namespace quill::testing {
namespace {

using Microsoft::WRL::ComPtr;
using windows_desktop::ComApartment;

// Reads a PNG back with the system's decoder, as straight (not premultiplied) RGBA.
std::optional<RgbaImage> decode_png(const std::vector<std::uint8_t>& png)
{
    // Declared first so it is destroyed last, after every ComPtr below has released its interface.
    ComApartment apartment;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    // The || chain stops at the first failed call, and any failure gives nullopt.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
            reinterpret_cast<void**>(factory.GetAddressOf())))
        || FAILED(factory->CreateStream(stream.GetAddressOf()))
        || FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size())))
        || FAILED(factory->CreateDecoderFromStream(
            stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.GetAddressOf()))
        || FAILED(decoder->GetFrame(0, frame.GetAddressOf()))
        || FAILED(factory->CreateFormatConverter(converter.GetAddressOf()))
        || FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0,
            WICBitmapPaletteTypeCustom)))
        return std::nullopt;
    RgbaImage image;
    if (FAILED(converter->GetSize(&image.width, &image.height)))
        return std::nullopt;
    // Four bytes per pixel: a 32×32 icon needs 4096 bytes. The row stride passed below is width ×
    // 4.
    image.pixels.resize(std::size_t { image.width } * image.height * 4);
    if (FAILED(converter->CopyPixels(
            nullptr, image.width * 4, static_cast<UINT>(image.pixels.size()), image.pixels.data())))
        return std::nullopt;
    return image;
}

bool has_visible_pixels(const RgbaImage& image)
{
    // Starting at index 3 and stepping by 4 visits only the alpha byte of each pixel.
    for (std::size_t at = 3; at < image.pixels.size(); at += 4) {
        if (image.pixels[at] != 0)
            return true;
    }
    return false;
}

TEST(Icons, ProgramIconsOfWinesProgramsBecomeLosslessPngs)
{
    auto platform = make_windows_platform({});
    // Program icons are expected at the system's standard icon width, for both width and height.
    const auto size = static_cast<std::uint32_t>(GetSystemMetrics(SM_CXICON));
    for (const wchar_t* name : { L"notepad.exe", L"regedit.exe", L"winecfg.exe", L"cmd.exe" }) {
        SCOPED_TRACE(std::filesystem::path(name).string());
        auto icon = platform->program_icon(wine_images() / name);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, size);
        EXPECT_EQ(icon->height, size);
        EXPECT_TRUE(has_visible_pixels(*icon));
        // A second extraction must give an equal image, so the result does not vary between calls.
        EXPECT_EQ(platform->program_icon(wine_images() / name), icon); // the same pixels every time

        auto png = platform->encode_png(*icon);
        ASSERT_TRUE(png) << png.error();
        ASSERT_GT(png->size(), 8u);
        // The first eight bytes must be the PNG signature.
        EXPECT_EQ(std::string(png->begin(), png->begin() + 8), "\x89PNG\r\n\x1A\n");
        // Decoding with WIC must give back exactly the pixels that were encoded, which shows the
        // encoding is lossless.
        EXPECT_EQ(decode_png(*png), icon);
    }
}

TEST(Icons, FilesWithoutAnIconGiveNothing)
{
    auto platform = make_windows_platform({});
    ScratchFolder scratch;
    // A program with no icon resources and a missing file both give no image rather than a
    // fallback.
    EXPECT_FALSE(platform->program_icon(wine_images() / L"whoami.exe")); // no resources at all
    EXPECT_FALSE(platform->program_icon(scratch.path() / L"missing.exe"));
    EXPECT_FALSE(platform->file_icon(scratch.path() / L"missing.txt"));
}

// Wine answers with a generic icon here, so only its presence is checked.
TEST(Icons, ExistingFilesAndFoldersHaveAShellIcon)
{
    auto platform = make_windows_platform({});
    ScratchFolder scratch;
    write_bytes(scratch.path() / L"notes.txt", "text");
    for (const auto& file : { scratch.path() / L"notes.txt", scratch.path() }) {
        auto icon = platform->file_icon(file);
        // Both a file and a folder must give an icon.
        ASSERT_TRUE(icon) << file;
        EXPECT_GT(icon->width, 0u);
        // A valid icon holds exactly width × height × 4 bytes.
        EXPECT_EQ(icon->pixels.size(), std::size_t { icon->width } * icon->height * 4);
    }
}

TEST(Icons, EncodingRefusesAnImageWhosePixelsDoNotMatchItsSize)
{
    auto platform = make_windows_platform({});
    // A 2×2 image needs 16 bytes, and 15 are refused. An empty default image is refused as well.
    EXPECT_FALSE(platform->encode_png(RgbaImage { 2, 2, std::vector<std::uint8_t>(15) }));
    EXPECT_FALSE(platform->encode_png(RgbaImage {}));
    // Straight alpha survives: a half-transparent pixel keeps its colour.
    const RgbaImage translucent { 1, 2, { 200, 100, 50, 128, 1, 2, 3, 0 } };
    auto png = platform->encode_png(translucent);
    ASSERT_TRUE(png);
    // The decoder returns straight alpha, so equality shows both pixels, colour included, kept
    // their exact values.
    EXPECT_EQ(decode_png(*png), translucent);
}

} // namespace
} // namespace quill::testing
