

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <shellapi.h>
// clang-format on

#include "platform/windows/com_apartment.h"
#include "platform/windows/icon_pixels.h"
#include "platform/windows/png_encoder.h"
#include "platform/windows/shell_link.h"
#include "platform/windows/windows_platform_impl.h"

namespace quill {

using namespace windows_desktop;

namespace {

struct IconSource {
    std::wstring file;
    int index = 0;
};

// A link file holds no icon that the reader finds: the icon its link names, else its program's.
IconSource icon_source(const std::filesystem::path& file)
{
    if (_wcsicmp(file.extension().c_str(), L".lnk") != 0)
        return { file.wstring() };
    auto link = read_shell_link(file);
    if (!link)
        return { file.wstring() };
    if (!link->icon_file.empty()) {
        // Installers write the location with %SystemRoot% and the like.
        wchar_t expanded[MAX_PATH + 1] = {};
        const DWORD length = ExpandEnvironmentStringsW(link->icon_file.c_str(), expanded, MAX_PATH + 1);
        if (length > 0 && length <= MAX_PATH + 1)
            return { expanded, link->icon_index };
    }
    if (!link->target.empty())
        return { link->target.wstring() };
    return { file.wstring() };
}

} // namespace

std::optional<RgbaImage> WindowsPlatform::program_icon(const std::filesystem::path& program)
{
    const auto source = icon_source(program);
    HICON large = nullptr;
    if (ExtractIconExW(source.file.c_str(), source.index, &large, nullptr, 1) == 0 || large == INVALID_HANDLE_VALUE)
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
