// Icons of programs, desktop entries, files and folders, from the icon theme.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>

#include "core/desktop_entry/desktop_entry.h"
#include "core/fs/read_whole_file.h"
#include "core/pe/pe_resources.h"
#include "platform/linux/icon_theme.h"
#include "platform/linux/linux_platform_impl.h"
#include "platform/linux/menu_entry_index.h"
#include "platform/linux/pixbuf_image.h"
#include "platform/linux/png_encoder.h"

namespace quill {

namespace {

using namespace linux_desktop;

std::string lower_case_extension(const std::filesystem::path& file)
{
    std::string extension = file.extension().native();
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// An entry's Icon is an image file when absolute, otherwise a name in the icon theme; an entry
// without one shows the icon of its own file type, as file managers do.
std::optional<RgbaImage> desktop_entry_icon(const std::filesystem::path& entry_file, bool or_its_file_type = true)
{
    auto text = read_whole_file(entry_file);
    if (!text)
        return std::nullopt;
    auto entry = desktop_entry::parse_desktop_entry(*text);
    if (!entry)
        return std::nullopt;
    auto icon = entry->get("Icon");
    if (!icon || icon->empty())
        return or_its_file_type ? content_type_icon(entry_file) : std::nullopt;
    if (icon->front() == '/')
        return load_image_file(*icon, kLargeIconSize);
    return theme_icon_named(*icon);
}

std::optional<RgbaImage> windows_program_icon(const std::filesystem::path& program)
{
    auto icon = pe::read_first_icon(program);
    if (!icon)
        return std::nullopt;
    if (auto* pixels = std::get_if<RgbaImage>(&*icon))
        return std::move(*pixels);
    return decode_image_bytes(std::get<pe::EmbeddedPng>(*icon).bytes);
}

// The theme's icon for programs in general, looked up once: most programs of a bin folder get it.
std::optional<RgbaImage> generic_program_icon()
{
    static const std::optional<RgbaImage> icon = theme_icon_named("application-x-executable");
    return icon;
}

} // namespace

// A native program carries no icon of its own. It shows the icon of the menu entry that starts it,
// else the theme's icon of its name (many programs install one without an entry), else the
// theme's icon for programs.
std::optional<RgbaImage> LinuxPlatform::native_program_icon(const std::filesystem::path& program)
{
    auto entry
        = entry_starting(program, [this](const std::filesystem::path& file) -> std::optional<std::filesystem::path> {
              auto target = resolve_shortcut(file);
              if (!target)
                  return std::nullopt;
              return std::filesystem::path(target->program);
          });
    if (entry) {
        if (auto icon = desktop_entry_icon(*entry, false))
            return icon;
    }
    auto name = program.filename().string();
    if (!name.empty()) {
        if (auto icon = theme_icon_named(name))
            return icon;
    }
    return generic_program_icon();
}

std::optional<RgbaImage> LinuxPlatform::program_icon(const std::filesystem::path& program)
{
    auto extension = lower_case_extension(program);
    if (extension == ".desktop")
        return desktop_entry_icon(program);
    if (extension == ".exe")
        return windows_program_icon(program);
    return native_program_icon(program);
}

std::optional<RgbaImage> LinuxPlatform::file_icon(const std::filesystem::path& file)
{
    return content_type_icon(file);
}

Result<std::vector<std::uint8_t>> LinuxPlatform::encode_png(const RgbaImage& image)
{
    // A scan of a bin folder gives most programs the same generic icon, one after the other:
    // that image is compressed once.
    static std::mutex mutex;
    static RgbaImage last_image;
    static std::vector<std::uint8_t> last_png;
    {
        std::lock_guard lock(mutex);
        if (!last_png.empty() && last_image == image)
            return last_png;
    }
    auto png = encode_rgba_png(image);
    if (png) {
        std::lock_guard lock(mutex);
        last_image = image;
        last_png = *png;
    }
    return png;
}

} // namespace quill
