

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellapi.h>
// clang-format on

#include "platform/windows/com_apartment.h"
#include "platform/windows/icon_pixels.h"
#include "platform/windows/png_encoder.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

using namespace windows_desktop;

std::optional<RgbaImage> WindowsPlatform::program_icon(const std::filesystem::path& program)
{
    HICON large = nullptr;
    if (ExtractIconExW(program.wstring().c_str(), 0, &large, nullptr, 1) == 0 || large == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return take_icon_pixels(large);
}

std::optional<RgbaImage> WindowsPlatform::file_icon(const std::filesystem::path& file)
{
    // The shell's icon handlers are COM objects.
    ComApartment apartment;
    SHFILEINFOW info {};
    if (SHGetFileInfoW(file.wstring().c_str(), 0, &info, sizeof info, SHGFI_ICON) == 0
        || info.hIcon == INVALID_HANDLE_VALUE)
        return std::nullopt;
    return take_icon_pixels(info.hIcon);
}

Result<std::vector<std::uint8_t>> WindowsPlatform::encode_png(const RgbaImage& image)
{
    return encode_png_with_wic(image);
}

} // namespace quill
