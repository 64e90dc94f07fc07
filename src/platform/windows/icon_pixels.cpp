/*
 * Turns an icon handle into top-down RGBA bytes: take_icon_pixels gets the icon's bitmaps, has
 * colour_pixels read the colour one through GetDIBits as 32-bit rows, then deletes the bitmaps and
 * the icon.
 */
#include "platform/windows/icon_pixels.h"

#include <utility>

namespace quill::windows_desktop {

namespace {

// Answers nothing for a missing bitmap (a monochrome icon has no colour bitmap) or for one without
// a positive width and height.
std::optional<RgbaImage> colour_pixels(HBITMAP colour)
{
    BITMAP description {};
    if (colour == nullptr || GetObjectW(colour, sizeof description, &description) == 0 || description.bmWidth <= 0
        || description.bmHeight <= 0)
        return std::nullopt;
    const auto width = static_cast<std::uint32_t>(description.bmWidth);
    const auto height = static_cast<std::uint32_t>(description.bmHeight);

    BITMAPINFO wanted {};
    wanted.bmiHeader.biSize = sizeof wanted.bmiHeader;
    wanted.bmiHeader.biWidth = description.bmWidth;
    wanted.bmiHeader.biHeight = -description.bmHeight; // rows top-down
    wanted.bmiHeader.biPlanes = 1;
    wanted.bmiHeader.biBitCount = 32;
    wanted.bmiHeader.biCompression = BI_RGB;

    // Four bytes per pixel: a 32 by 32 icon takes 4096.
    RgbaImage image { width, height, std::vector<std::uint8_t>(std::size_t { width } * height * 4) };
    HDC context = CreateCompatibleDC(nullptr);
    if (context == nullptr)
        return std::nullopt;
    HGDIOBJ previous = SelectObject(context, colour);
    const int lines = GetDIBits(context, colour, 0, height, image.pixels.data(), &wanted, DIB_RGB_COLORS);
    SelectObject(context, previous);
    DeleteDC(context);
    // GetDIBits answers the number of rows it copied; zero means nothing was read.
    if (lines == 0)
        return std::nullopt;
    for (std::size_t at = 0; at < image.pixels.size(); at += 4)
        std::swap(image.pixels[at], image.pixels[at + 2]); // blue-green-red-alpha to red-green-blue-alpha
    return image;
}

} // namespace

std::optional<RgbaImage> take_icon_pixels(HICON icon)
{
    if (icon == nullptr)
        return std::nullopt;
    ICONINFO info {};
    std::optional<RgbaImage> image;
    // GetIconInfo hands back new bitmaps that the caller owns, hence the DeleteObject calls.
    if (GetIconInfo(icon, &info)) {
        image = colour_pixels(info.hbmColor);
        if (info.hbmColor != nullptr)
            DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr)
            DeleteObject(info.hbmMask);
    }
    // A failed DestroyIcon discards even an image that was read successfully.
    if (!DestroyIcon(icon))
        return std::nullopt;
    return image;
}

} // namespace quill::windows_desktop
